"""Essai de bout en bout : aucun nombre faux n'arrive à l'ingénieur. Virgule
décimale tapée dans My, N refusé puis note copiée, étiquettes du dessin de la
semelle de 3 m × 2 m, dans une vraie fenêtre X pilotée par de vrais
événements (xdotool) visant des contrôles trouvés par leur nom accessible.

Usage (sous dbus-run-session et session.sh) : test_donnees_refusees.py DOSSIER_CONSTRUCTION
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_outils as A  # noqa: E402

ESSAI = A.Essai(sys.argv, "refus")
verifier = ESSAI.verifier


def etat(app, nom):
    return A.trouver(app, nom, "page tab").description


def champ(app, nom):
    return A.trouver(app, nom, "text")


def taper_dans(app, nom, texte):
    A.cliquer(champ(app, nom))
    A.touche("ctrl+a")
    A.taper(texte)
    A.touche("Tab")


def presse_papiers():
    return subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True,
                          text=True).stdout


def octets(chemin):
    with open(chemin, "rb") as f:
        return f.read()


def principal():
    doc = ESSAI.exemple()
    avant = octets(doc)
    proc, fen, app = ESSAI.demarrer(doc)
    A.cliquer(A.trouver(app, "Hors tiers central", "page tab"))
    A.attendre(lambda: "sélectionné" in etat(app, "Hors tiers central"))
    statut = A.trouver(app, "Ligne d'état", "label")

    # « 2,5 » tapé dans My : 2.50, jamais 25.
    taper_dans(app, "My (kNm)", "2,5")
    verifier(A.attendre(lambda: A.texte(champ(app, "My (kNm)")) == "2.50", 5), "« 2,5 » dans My donne 2.50")
    verifier(A.attendre(lambda: "Solution trouvée" in statut.description, 5), "calculé avec My = 2.50")

    # N = -100 : refusé, onglet rouge, la note copiée n'a rien du calcul d'avant.
    taper_dans(app, "N (kN)", "-100")
    verifier(A.attendre(lambda: "données refusées : N (kN)" in statut.description, 5),
             "N = -100 : « données refusées : N (kN) »")
    verifier(A.attendre(lambda: "pas de solution" in etat(app, "Hors tiers central"), 5), "onglet rouge")
    ESSAI.capture("refus-1-N.png")
    A.cliquer(A.trouver(app, "Résultats vers le presse-papiers", "push button"))
    time.sleep(0.5)
    note = presse_papiers()
    verifier("N  =    -100.00" in note, "note copiée : N = -100.00")
    verifier("données refusées : N (kN)" in note, "note copiée : le motif du refus")
    verifier("Equation de l'axe neutre" not in note and "contrainte (MPa)" not in note,
             "note copiée : aucun résultat du calcul d'avant")

    # Semelle de 3 m × 2 m, N 500, Mx 100, My 740 : 11.23 écrit en entier.
    memo = champ(app, "Coordonnées des points")
    A.cliquer(memo)
    A.touche("ctrl+a", "Delete")
    A.taper("-1.5 -1")
    for ligne in ("-1.5 1", "1.5 1", "1.5 -1"):
        A.touche("Return")
        A.taper(ligne)
    taper_dans(app, "N (kN)", "500")
    taper_dans(app, "Mx (kNm)", "100")
    taper_dans(app, "My (kNm)", "740")
    verifier(A.attendre(lambda: "Solution trouvée" in statut.description, 10), "semelle 3 m × 2 m calculée")
    dessin = A.trouver(app, "Dessin de la section")
    verifier(A.attendre(lambda: dessin.description.startswith("contraintes écrites (MPa) : 11.23 ;"), 5),
             "11.23 écrit en premier : " + dessin.description)
    ESSAI.capture("refus-2-etiquettes.png")

    ESSAI.fermer(proc, fen, "fermé sans enregistrer", app, "Non")
    verifier(octets(doc) == avant, "« Non » : le document est resté tel qu'il était")


if __name__ == "__main__":
    sys.exit(ESSAI.executer(principal))
