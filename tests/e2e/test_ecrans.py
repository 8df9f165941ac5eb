"""Essai de bout en bout de la fenêtre sur l'écran de la session (taille
donnée par KALVORA_ECRAN à session.sh) : réglages neufs, quatre démarrages
de suite avec un document ; à chacun la fenêtre garde sa place et sa taille
(à 2 pixels près), tient entière dans la zone utile de l'écran, et chaque
contrôle nommé de la page de calcul s'y trouve. Puis deux documents ouverts
et le programme tué (kill -9) : le démarrage suivant les liste dans Récents.

Usage (sous dbus-run-session et session.sh) : test_ecrans.py DOSSIER_CONSTRUCTION
(QT_SCALE_FACTOR=2 avec KALVORA_ECRAN=2560x1440 : l'écran d'un portable à
l'échelle 2).
"""
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_outils as A  # noqa: E402

ECRAN = os.environ.get("KALVORA_ECRAN", "1280x1024")
ESSAI = A.Essai(sys.argv, "ecran_%s" % ECRAN)
verifier = ESSAI.verifier

# Contrôles de la page de calcul qu'il faut pouvoir atteindre.
CONTROLES = [
    ("N (kN)", "text"), ("Mx (kNm)", "text"), ("My (kNm)", "text"), ("Résultats", None),
    ("Ligne d'état", "label"), ("Résultats vers le presse-papiers", "push button"),
    ("Tracé vers le presse-papiers", "push button"),
]


def demarrer(*arguments):
    # Un programme fermé juste avant peut rester inscrit sur le bus, et sa
    # fenêtre cachée dans la liste du serveur X.
    return ESSAI.demarrer(*arguments, visible=True)


def demarrages(doc, zone):
    vues = []
    for k in range(1, 5):
        proc, fen, app = demarrer(doc)
        # La fenêtre est ramenée, cadre compris, juste après sa première
        # apparition.
        time.sleep(1.0)
        exterieur, interieur = A.cadre(fen)
        vues.append(interieur)
        verifier(A.dedans(exterieur, zone), "démarrage %d : fenêtre %s (cadre compris) dans la zone %s"
                 % (k, exterieur, zone))
        A.cliquer(A.trouver(app, "Tiers central", "page tab"))
        statut = A.trouver(app, "Ligne d'état", "label")
        A.attendre(lambda: statut.description.startswith("Solution trouvée"), 10)
        hors = []
        for nom, role in CONTROLES:
            r = A.etendue(A.trouver(app, nom, role))
            if not A.dedans(r, zone):
                hors.append("%s %s" % (nom, r))
        verifier(not hors, "démarrage %d : contrôles de la page de calcul dans l'écran %s" % (k, hors))
        ESSAI.capture("ecran_%s_%d.png" % (ECRAN, k))
        ESSAI.fermer(proc, fen, "démarrage %d : fermé par Alt+X" % k)
        # Resté ouvert, il fausserait le démarrage suivant.
        ESSAI.arreter(proc)
    premiere = vues[0]
    for k, v in enumerate(vues[1:], start=2):
        verifier(all(abs(a - b) <= 2 for a, b in zip(v, premiere)),
                 "démarrage %d : même place et même taille %s qu'au premier %s" % (k, v, premiere))


def recents_apres_arret_brutal(doc, second):
    for chemin in (doc, second):
        proc = ESSAI.lancer(chemin)
        A.fenetre("^Kalvora : ", visible=True)
        A.trouver(A.application_du_processus(proc.pid), "Tiers central", "page tab")
        time.sleep(0.5)
        proc.send_signal(signal.SIGKILL)
        proc.wait()
    proc, fen, app = demarrer()
    A.touche("alt+f")
    A.cliquer(A.trouver(app, "Récents"))
    for chemin in (second, doc):
        try:
            A.trouver(app, chemin, delai=5)
            trouve = True
        except A.EchecEssai:
            trouve = False
        verifier(trouve, "après kill -9, Récents liste %s" % chemin)
    ESSAI.capture("ecran_%s_recents.png" % ECRAN)
    A.touche("Escape", "Escape")
    ESSAI.fermer(proc, fen, "après kill -9 : fermé par Alt+X")


def principal():
    doc = ESSAI.exemple()
    second = ESSAI.exemple(copie="semelle bis.KVR")
    # Sans l'écran demandé, l'essai ne dirait rien de lui.
    ecran = "%dx%d" % A.taille_ecran()
    verifier(ecran == ECRAN, "écran de la session %s (demandé : %s)" % (ecran, ECRAN))
    zone = A.zone_utile()
    print("écran %s, zone utile %s" % (ECRAN, zone), flush=True)
    demarrages(doc, zone)
    recents_apres_arret_brutal(doc, second)


if __name__ == "__main__":
    sys.exit(ESSAI.executer(principal))
