"""Essai de bout en bout du récapitulatif de la page du mémo, dans une vraie
fenêtre X : la contrainte admissible tapée, le tableau d'une ligne par
calcul, un N relevé dans un onglet jusqu'à dépasser la contrainte (sa ligne
passe au rouge), le double clic qui ouvre l'onglet, et « Copier » vers le
presse-papiers.

Usage (sous dbus-run-session et session.sh) : test_recap.py DOSSIER_CONSTRUCTION
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_outils as A  # noqa: E402

ESSAI = A.Essai(sys.argv, "recap")
verifier = ESSAI.verifier
CAPTURES = ESSAI.captures

DEPASSE = "dépasse la contrainte admissible"
ONGLETS = ["Tiers central", "Hors tiers central", "Hors tiers, un axe"]


def onglet(app, nom):
    return A.trouver(app, nom, "page tab")


def etat_onglet(app, nom):
    return onglet(app, nom).description


def taper_dans(app, nom, texte):
    A.cliquer(A.trouver(app, nom, "text"))
    A.touche("ctrl+a")
    A.taper(texte)


def lignes_table(app):
    """Le tableau tel que l'accessibilité le lit : (textes, descriptions) par
    ligne, et la ligne des titres."""
    table = A.trouver(app, "Tableau récapitulatif des calculs", "table")
    t = table.queryTable()
    titres = [t.getColumnDescription(j) or t.getColumnHeader(j).name for j in range(t.nColumns)]
    lignes = []
    for i in range(t.nRows):
        cellules = [t.getAccessibleAt(i, j) for j in range(t.nColumns)]
        lignes.append(([c.name for c in cellules], [c.description for c in cellules]))
    return titres, lignes, table


def ligne_de(app, nom):
    titres, lignes, _ = lignes_table(app)
    for textes, descriptions in lignes:
        if textes and textes[0] == nom:
            return dict(zip(titres, textes)), descriptions
    return None, None


def principal():
    proc, fen, app = ESSAI.demarrer(ESSAI.exemple())

    # σadm = 0.9 MPa sur la page du mémo : aucune ligne ne dépasse.
    taper_dans(app, "Contrainte admissible du sol (MPa)", "0.9")
    A.touche("Tab")
    A.attendre(lambda: "σmax/σadm" in lignes_table(app)[0], 10, "colonne σmax/σadm absente")
    titres, lignes, _ = lignes_table(app)
    verifier([l[0][0] for l in lignes] == ONGLETS, "une ligne par onglet, dans l'ordre des onglets")
    verifier(all(DEPASSE not in d for _, ds in lignes for d in ds), "σadm = 0.9 : aucune ligne rouge")
    ligne, _ = ligne_de(app, "Hors tiers central")
    verifier(ligne and ligne["σmax (MPa)"] == "0.798" and ligne["σmax/σadm"] == "0.89",
             "« Hors tiers central » : σmax 0.798, rapport 0.89")
    A.capture(os.path.join(CAPTURES, "recap-1-sigma-adm.png"))

    # N du premier onglet porté à 2400 kN : σmax = 0.970 MPa > 0.9.
    A.cliquer(onglet(app, "Tiers central"))
    taper_dans(app, "N (kN)", "2400")
    A.touche("Return")
    A.attendre(lambda: "solution trouvée" in etat_onglet(app, "Tiers central"), 10)
    A.cliquer(onglet(app, "PG"))
    try:
        A.attendre(lambda: DEPASSE in ligne_de(app, "Tiers central")[1][0], 10)
    except A.EchecEssai:
        pass
    ligne, descriptions = ligne_de(app, "Tiers central")
    verifier(ligne and ligne["N (kN)"] == "2400.00" and ligne["σmax/σadm"] == "1.08",
             "N = 2400 : rapport 1.08")
    verifier(descriptions and all(d == DEPASSE for d in descriptions), "sa ligne est rouge")
    verifier(DEPASSE not in ligne_de(app, "Hors tiers central")[1][0], "les autres ne le sont pas")
    A.capture(os.path.join(CAPTURES, "recap-2-rouge.png"))

    # Double clic sur la ligne du troisième onglet : il s'ouvre.
    _, lignes, table = lignes_table(app)
    cellule = table.queryTable().getAccessibleAt(2, 0)
    x, y = A.centre(cellule)
    A.xdo("mousemove", "--sync", x, y)
    A.xdo("click", "--repeat", 2, "--delay", 80, 1)
    verifier(A.attendre(lambda: "sélectionné" in etat_onglet(app, "Hors tiers, un axe"), 5),
             "double clic : l'onglet « Hors tiers, un axe » est sélectionné")
    verifier(A.attendre(lambda: A.texte(A.trouver(app, "N (kN)", "text")) == "450.00", 5),
             "double clic : son calcul est montré (N = 450.00)")
    A.capture(os.path.join(CAPTURES, "recap-3-ouvert.png"))

    # Copier : le tableau au presse-papiers, une ligne par calcul.
    A.cliquer(onglet(app, "PG"))
    A.cliquer(A.trouver(app, "Copier le récapitulatif", "push button"))
    time.sleep(0.5)
    copie = subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True,
                           text=True).stdout
    lignes_copiees = [l for l in copie.split("\n") if l]
    verifier(len(lignes_copiees) == 4, "Copier : titres et une ligne par calcul")
    verifier(lignes_copiees and lignes_copiees[0].startswith("onglet\trepère\tN (kN)\t"),
             "Copier : ligne des titres séparés par des tabulations")
    verifier(any(l.startswith("Tiers central\t") and "\t2400.00\t" in l and l.endswith("\t1.08")
                 for l in lignes_copiees), "Copier : la ligne relevée, point décimal")

    # Fermer sans enregistrer.
    ESSAI.fermer(proc, fen, "fermé sans enregistrer", app, "Non")


if __name__ == "__main__":
    sys.exit(ESSAI.executer(principal))
