"""Essai de bout en bout : aucun nombre faux n'arrive à l'ingénieur. Virgule
décimale tapée dans My, N refusé puis note copiée, étiquettes du dessin de la
semelle de 3 m × 2 m, dans une vraie fenêtre X pilotée par de vrais
événements (xdotool) visant des contrôles trouvés par leur nom accessible.

Usage (sous dbus-run-session et session.sh) : test_donnees_refusees.py DOSSIER_CONSTRUCTION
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

BILAN = A.Bilan()
verifier = BILAN.verifier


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


def principal(proc_ref):
    travail = tempfile.mkdtemp()
    doc = os.path.join(travail, "semelle.KVR")
    shutil.copy(os.path.join(RACINE, "examples", "semelle_biaxiale.KVR"), doc)
    proc = subprocess.Popen([KALVORA, doc], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    proc_ref.append(proc)
    fen = A.fenetre("^Kalvora : ")
    app = A.application("kalvora")
    try:
        revision = A.boite(app, delai=6)
        A.cliquer(A.trouver(revision, "OK", "push button"))
    except A.EchecEssai:
        pass
    A.activer(fen)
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
    A.capture(os.path.join(CAPTURES, "refus-1-N.png"))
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
    A.capture(os.path.join(CAPTURES, "refus-2-etiquettes.png"))

    A.activer(fen)
    A.touche("alt+x")
    A.cliquer(A.trouver(A.boite(app), "Non", "push button"))
    try:
        proc.wait(15)
    except subprocess.TimeoutExpired:
        pass
    verifier(proc.poll() is not None, "fermé sans enregistrer")


if __name__ == "__main__":
    lances = []
    try:
        principal(lances)
    except Exception as e:  # un contrôle introuvable arrête l'essai
        verifier(False, str(e))
        try:
            A.capture(os.path.join(CAPTURES, "refus-echec.png"))
        except Exception:
            pass
    finally:
        for p in lances:
            if p.poll() is None:
                p.kill()
    sys.exit(BILAN.conclure())
