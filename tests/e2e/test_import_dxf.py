"""Essai de bout en bout de l'import d'un contour DXF dans la vraie fenêtre :
Fichiers › Importer un contour DXF... au clavier, le dessin d'exemple choisi
dans le dialogue de fichier, la boîte des choix (calque, origine), la
question du remplacement, le dessin recalculé, puis une annulation qui rend
les coordonnées d'avant.

Usage (sous dbus-run-session et session.sh) : test_import_dxf.py DOSSIER_CONSTRUCTION
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_outils as A  # noqa: E402

ESSAI = A.Essai(sys.argv, "dxf")
verifier = ESSAI.verifier
CAPTURES = ESSAI.captures


def etat(app, nom):
    return A.trouver(app, nom, "page tab").description


def principal():
    doc = ESSAI.exemple()
    dxf = ESSAI.exemple("semelle_evidee.dxf", "semelle_evidee.dxf")
    proc, fen, app = ESSAI.demarrer(doc)

    A.cliquer(A.trouver(app, "Tiers central", "page tab"))
    coo = A.trouver(app, "Coordonnées des points", "text")
    avant = A.texte(coo)
    verifier(avant.strip() != "", "coordonnées de la semelle montrées")

    # Fichiers › Importer un contour DXF... : Alt+F puis la lettre I.
    A.touche("alt+f")
    time.sleep(0.5)
    A.touche("i")
    dialogue = A.fenetre("^Importer un contour DXF")
    A.activer(dialogue)
    time.sleep(0.5)
    A.taper(dxf)
    A.touche("Return")

    # Le dialogue de fichier et la boîte des choix portent le même titre :
    # la boîte se reconnaît à ses listes (Qt nomme une liste déroulante par
    # son texte montré : celle des calques montre « (tous les calques) »).
    calque = A.trouver(app, "(tous les calques)", "combo box")
    choix = app
    verifier(calque is not None, "boîte des choix ouverte")
    # Calque FONDATION au clavier (tous, FONDATION, COTES), origine au
    # centre de gravité d'un clic.
    A.cliquer(calque)
    time.sleep(0.3)
    A.touche("Down", "Return")
    A.cliquer(A.trouver(choix, "Origine au centre de gravité", "radio button"))
    A.capture(os.path.join(CAPTURES, "dxf-1-choix.png"))
    A.cliquer(A.trouver(choix, "OK", "push button"))

    question = A.boite(app)
    A.capture(os.path.join(CAPTURES, "dxf-2-question.png"))
    A.cliquer(A.trouver(question, "Oui", "push button"))

    entete = "; importé de semelle_evidee.dxf, calque FONDATION, unité mm, origine au centre de gravité"
    verifier(A.attendre(lambda: A.texte(coo).startswith(entete), 10), "coordonnées importées : " + entete)
    verifier("VIDE" in A.texte(coo).split(), "les vides du dessin sont des VIDE")
    verifier(A.attendre(lambda: "solution trouvée" in etat(app, "Tiers central"), 10),
             "le calcul suit le contour importé")
    time.sleep(0.5)
    A.capture(os.path.join(CAPTURES, "dxf-3-importe.png"))

    # Une annulation rend les coordonnées d'avant.
    A.cliquer(A.trouver(app, "Annuler", "push button"))
    verifier(A.attendre(lambda: A.texte(coo) == avant, 10), "une annulation rend les coordonnées d'avant")
    A.capture(os.path.join(CAPTURES, "dxf-4-annule.png"))

    ESSAI.fermer(proc, fen, "le programme se ferme", app, "Non", facultative=True)


if __name__ == "__main__":
    sys.exit(ESSAI.executer(principal))
