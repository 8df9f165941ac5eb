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
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_outils as A  # noqa: E402
import pyatspi  # noqa: E402

CONSTRUCTION = os.path.abspath(sys.argv[1])
RACINE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
KALVORA = os.path.join(CONSTRUCTION, "app", "kalvora")
CAPTURES = os.path.join(CONSTRUCTION, "e2e")
os.makedirs(CAPTURES, exist_ok=True)
ECRAN = os.environ.get("KALVORA_ECRAN", "1280x1024")
# AT-SPI donne les places en pixels logiques ; l'écran et xdotool en pixels
# de l'écran.
ECHELLE = float(os.environ.get("QT_SCALE_FACTOR", "1") or "1")

# Contrôles de la page de calcul qu'il faut pouvoir atteindre.
CONTROLES = [
    ("N (kN)", "text"), ("Mx (kNm)", "text"), ("My (kNm)", "text"), ("Résultats", None),
    ("Ligne d'état", "label"), ("Résultats vers le presse-papiers", "push button"),
    ("Tracé vers le presse-papiers", "push button"),
]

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


def zone_utile():
    """Zone utile de l'écran (_NET_WORKAREA du gestionnaire de fenêtres)."""
    largeur, hauteur = (int(v) for v in ECRAN.split("x"))
    sortie = subprocess.run(["xprop", "-root", "_NET_WORKAREA"], capture_output=True, text=True).stdout
    if "=" in sortie:
        v = [int(x) for x in sortie.split("=")[1].replace(",", " ").split()[:4]]
        if len(v) == 4:
            return tuple(v)
    return (0, 0, largeur, hauteur)


def dedans(r, zone):
    x, y, l, h = r
    zx, zy, zl, zh = zone
    return x >= zx and y >= zy and x + l <= zx + zl and y + h <= zy + zh


def cadre(id_fenetre):
    """Rectangle de la fenêtre cadre compris (x, y, largeur, hauteur) et
    rectangle intérieur."""
    geo = {}
    sortie = subprocess.run(["xdotool", "getwindowgeometry", "--shell", id_fenetre],
                            capture_output=True, text=True).stdout
    for ligne in sortie.splitlines():
        if "=" in ligne:
            k, v = ligne.split("=", 1)
            geo[k] = int(v)
    interieur = (geo["X"], geo["Y"], geo["WIDTH"], geo["HEIGHT"])
    g = d = h = b = 0
    sortie = subprocess.run(["xprop", "-id", id_fenetre, "_NET_FRAME_EXTENTS"],
                            capture_output=True, text=True).stdout
    if "=" in sortie:
        g, d, h, b = (int(x) for x in sortie.split("=")[1].replace(",", " ").split()[:4])
    return (interieur[0] - g, interieur[1] - h, interieur[2] + g + d, interieur[3] + h + b), interieur


def fermer_revision(app):
    # Au premier démarrage, la fenêtre de révision passe devant.
    try:
        revision = A.boite(app, delai=4)
        cliquer(A.trouver(revision, "OK", "push button"))
    except A.EchecEssai:
        pass


def fenetre_visible(titre_regex, delai=20):
    sortie = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", titre_regex],
                            capture_output=True, text=True, timeout=delai)
    ids = sortie.stdout.split()
    if not ids:
        raise A.EchecEssai("fenêtre %s introuvable" % titre_regex)
    return ids[-1]


def demarrer(*arguments):
    proc = subprocess.Popen([KALVORA, *arguments], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    app = A.application("kalvora")
    return proc, app


def quitter(proc):
    A.touche("alt+x")
    try:
        proc.wait(15)
    except subprocess.TimeoutExpired:
        pass
    verifier(proc.poll() is not None, "fermé par Alt+X")


def etendue(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return tuple(int(round(v * ECHELLE)) for v in (e.x, e.y, e.width, e.height))


def cliquer(acc):
    x, y, largeur, hauteur = etendue(acc)
    A.xdo("mousemove", "--sync", x + largeur // 2, y + hauteur // 2)
    time.sleep(0.1)
    A.xdo("click", 1)
    time.sleep(0.3)


def demarrages(doc, zone):
    vues = []
    for k in range(1, 5):
        proc, app = demarrer(doc)
        try:
            fermer_revision(app)
            fen = fenetre_visible("^Kalvora : ")
            A.activer(fen)
            # La fenêtre est ramenée, cadre compris, juste après sa première
            # apparition.
            time.sleep(1.0)
            exterieur, interieur = cadre(fen)
            vues.append(interieur)
            verifier(dedans(exterieur, zone), "démarrage %d : fenêtre %s (cadre compris) dans la zone %s"
                     % (k, exterieur, zone))
            cliquer(A.trouver(app, "Tiers central", "page tab"))
            statut = A.trouver(app, "Ligne d'état", "label")
            A.attendre(lambda: statut.description.startswith("Solution trouvée"), 10)
            hors = []
            for nom, role in CONTROLES:
                r = etendue(A.trouver(app, nom, role))
                if not dedans(r, zone):
                    hors.append("%s %s" % (nom, r))
            verifier(not hors, "démarrage %d : contrôles de la page de calcul dans l'écran %s" % (k, hors))
            A.capture(os.path.join(CAPTURES, "ecran_%s_%d.png" % (ECRAN, k)))
            quitter(proc)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
    premiere = vues[0]
    for k, v in enumerate(vues[1:], start=2):
        verifier(all(abs(a - b) <= 2 for a, b in zip(v, premiere)),
                 "démarrage %d : même place et même taille %s qu'au premier %s" % (k, v, premiere))


def recents_apres_arret_brutal(doc, second):
    for chemin in (doc, second):
        proc, app = demarrer(chemin)
        fenetre_visible("^Kalvora : ")
        A.trouver(app, "Tiers central", "page tab")
        time.sleep(0.5)
        proc.send_signal(signal.SIGKILL)
        proc.wait()
    proc, app = demarrer()
    try:
        fermer_revision(app)
        fen = fenetre_visible("^Kalvora")
        A.activer(fen)
        A.touche("alt+f")
        cliquer(A.trouver(app, "Récents"))
        for chemin in (second, doc):
            try:
                A.trouver(app, chemin, delai=5)
                trouve = True
            except A.EchecEssai:
                trouve = False
            verifier(trouve, "après kill -9, Récents liste %s" % chemin)
        A.capture(os.path.join(CAPTURES, "ecran_%s_recents.png" % ECRAN))
        A.touche("Escape", "Escape")
        quitter(proc)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def principal():
    travail = tempfile.mkdtemp()
    doc = os.path.join(travail, "semelle.KVR")
    second = os.path.join(travail, "semelle bis.KVR")
    shutil.copy(os.path.join(RACINE, "examples", "semelle_biaxiale.KVR"), doc)
    shutil.copy(doc, second)
    zone = zone_utile()
    print("écran %s, zone utile %s" % (ECRAN, zone), flush=True)
    demarrages(doc, zone)
    recents_apres_arret_brutal(doc, second)


try:
    principal()
except A.EchecEssai as e:
    echecs += 1
    print("ÉCHEC:", e, flush=True)
print("%d réussis, %d échecs" % (reussis, echecs))
sys.exit(1 if echecs else 0)
