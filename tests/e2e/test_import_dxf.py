"""Essai de bout en bout de l'import d'un contour DXF dans la vraie fenêtre :
Fichiers › Importer un contour DXF... au clavier, le dessin d'exemple choisi
dans le dialogue de fichier, la boîte des choix (calque, origine), la
question du remplacement, le dessin recalculé, puis une annulation qui rend
les coordonnées d'avant.

Usage (sous dbus-run-session et session.sh) : test_import_dxf.py DOSSIER_CONSTRUCTION
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_outils as A  # noqa: E402

CONSTRUCTION = os.path.abspath(sys.argv[1])
RACINE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
KALVORA = os.path.join(CONSTRUCTION, "app", "kalvora")
CAPTURES = os.path.join(CONSTRUCTION, "e2e")
os.makedirs(CAPTURES, exist_ok=True)

reussis = 0
echecs = 0


def verifier(condition, message):
    global reussis, echecs
    if condition:
        reussis += 1
        print("ok   :", message, flush=True)
    else:
        echecs += 1
        print("ÉCHEC:", message, flush=True)


def etat(app, nom):
    return A.trouver(app, nom, "page tab").description


def principal(proc_liste):
    travail = tempfile.mkdtemp()
    doc = os.path.join(travail, "semelle.KVR")
    shutil.copy(os.path.join(RACINE, "examples", "semelle_biaxiale.KVR"), doc)
    dxf = os.path.join(travail, "semelle_evidee.dxf")
    shutil.copy(os.path.join(RACINE, "examples", "semelle_evidee.dxf"), dxf)

    proc = subprocess.Popen([KALVORA, doc], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    proc_liste.append(proc)
    fen = A.fenetre("^Kalvora : ")
    app = A.application("kalvora")
    try:
        revision = A.boite(app, delai=6)
        A.cliquer(A.trouver(revision, "OK", "push button"))
    except A.EchecEssai:
        pass
    A.activer(fen)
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

    A.activer(fen)
    A.touche("alt+x")
    try:
        A.cliquer(A.trouver(A.boite(app, delai=3), "Non", "push button"))
    except A.EchecEssai:
        pass
    try:
        proc.wait(15)
    except subprocess.TimeoutExpired:
        pass
    verifier(proc.poll() is not None, "le programme se ferme")


if __name__ == "__main__":
    lances = []
    try:
        principal(lances)
    except Exception as e:  # un contrôle introuvable arrête l'essai
        echecs += 1
        print("ÉCHEC:", e, flush=True)
        try:
            A.capture(os.path.join(CAPTURES, "dxf-echec.png"))
        except Exception:
            pass
    finally:
        for p in lances:
            if p.poll() is None:
                p.kill()
    print("%d passed, %d failed" % (reussis, echecs))
    sys.exit(1 if echecs else 0)
