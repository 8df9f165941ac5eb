"""Essai de bout en bout : la langue des sorties choisie dans la fenêtre.
« Langue (français) » dans la barre de menus, « english » dans la boîte,
puis « Résultats==>PP » : le presse-papiers tient la note anglaise, celle
que kalvora-calc --langue english écrit (relue une fois, gardée dans
tests/data/notes_anglaises).

Usage (sous dbus-run-session et session.sh) : test_langue.py DOSSIER_CONSTRUCTION
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_outils as A  # noqa: E402

ESSAI = A.Essai(sys.argv, "langue")
verifier = ESSAI.verifier
RACINE = ESSAI.racine
CAPTURES = ESSAI.captures


def presse_papiers():
    sortie = subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, timeout=10)
    return sortie.stdout.decode("utf-8")


def vider_presse_papiers():
    p = subprocess.Popen(["xclip", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE)
    p.communicate(b"vide")
    time.sleep(0.3)


def premiere_note_anglaise():
    """La note du premier onglet de la semelle, sans sa ligne d'état."""
    with open(os.path.join(RACINE, "tests", "data", "notes_anglaises", "semelle_biaxiale.txt"),
              encoding="utf-8") as f:
        texte = f.read()
    fin = texte.index("Solution found in ")
    return texte[:fin]


def principal():
    proc, fen, app = ESSAI.demarrer(ESSAI.exemple())

    # Le premier calcul, en français.
    A.cliquer(A.trouver(app, "Tiers central", "page tab"))
    statut = A.trouver(app, "Ligne d'état", "label")
    verifier(A.attendre(lambda: statut.description.startswith("Solution trouvée en "), 5),
             "ligne d'état en français au départ")

    # « Langue (français) » dans la barre de menus, puis « english ».
    A.cliquer(A.trouver(app, "Langue (français)"))
    A.fenetre("^Sélection de la langue pour les sorties")
    boite = A.boite(app)
    # La liste déroulante se présente par la langue qu'elle montre.
    liste = A.attendre(lambda: next((acc for acc in A.parcourir(boite) if acc.getRoleName() == "combo box"), None), 5)
    verifier(liste.name == "français", "boîte de choix ouverte sur la langue courante")
    A.capture(os.path.join(CAPTURES, "langue-1-boite.png"))
    A.cliquer(liste)
    time.sleep(0.5)
    # Liste triée : english, français ; la langue courante est choisie.
    A.touche("Up", "Return")
    verifier(A.attendre(lambda: liste.name == "english", 5), "« english » choisie dans la liste")
    A.cliquer(A.trouver(boite, "OK", "push button"))
    verifier(A.attendre(lambda: A.trouver(app, "Langue (english)") is not None, 5), "menu « Langue (english) »")

    # La ligne d'état suit la langue sans autre action.
    verifier(A.attendre(lambda: statut.description == "Solution found in 23 iterations ; compressed zone 100 %", 5),
             "ligne d'état « Solution found in 23 iterations ; compressed zone 100 % »")
    resultats = A.trouver(app, "Résultats", "list")
    verifier(A.attendre(lambda: A.lignes(resultats)[:1] == ["Result in 23 iterations"], 5),
             "liste des résultats en anglais")

    vider_presse_papiers()
    A.activer(fen)
    A.cliquer(A.trouver(app, "Résultats vers le presse-papiers", "push button"))
    attendu = premiere_note_anglaise()
    try:
        A.attendre(lambda: presse_papiers() == attendu, 5)
    except A.EchecEssai:
        pass
    obtenu = presse_papiers()
    verifier(obtenu == attendu, "presse-papiers : la note anglaise du premier onglet")
    if obtenu != attendu:
        print(obtenu[:400], flush=True)
    A.capture(os.path.join(CAPTURES, "langue-2-anglais.png"))

    # Rien n'a changé dans le document : Alt+X ferme sans question.
    ESSAI.fermer(proc, fen, "fermé sans question (document inchangé)")


if __name__ == "__main__":
    sys.exit(ESSAI.executer(principal))
