"""Outils des essais de bout en bout : trouver un contrôle du vrai programme
par son nom accessible (AT-SPI), le viser avec la vraie souris et le clavier
(xdotool), prendre des captures d'écran."""
import os
import shutil
import subprocess
import tempfile
import time

import pyatspi

# AT-SPI donne les places en pixels logiques, l'écran et xdotool en pixels
# de l'écran : ils diffèrent quand Qt agrandit tout (QT_SCALE_FACTOR).
ECHELLE = float(os.environ.get("QT_SCALE_FACTOR", "1") or "1")


class EchecEssai(Exception):
    pass


class Bilan:
    """Les vérifications d'un essai, affichées une à une puis comptées."""

    def __init__(self):
        self.reussis = 0
        self.echecs = 0

    def verifier(self, condition, message):
        if condition:
            self.reussis += 1
            print("ok   :", message, flush=True)
        else:
            self.echecs += 1
            print("ÉCHEC:", message, flush=True)
        return condition

    def conclure(self):
        print("%d passed, %d failed" % (self.reussis, self.echecs))
        return 1 if self.echecs else 0


def xdo(*args):
    subprocess.run(["xdotool", *[str(a) for a in args]], check=True)


def taper(texte, delai=30):
    # « -- » : un texte qui commence par un tiret (-100) n'est pas une option.
    xdo("type", "--delay", delai, "--", texte)


def touche(*touches):
    for t in touches:
        xdo("key", "--delay", 60, t)
        time.sleep(0.15)


def capture(chemin):
    subprocess.run(["import", "-window", "root", chemin], check=True)
    return chemin


def attendre(condition, delai=15.0, message="délai dépassé"):
    fin = time.time() + delai
    while time.time() < fin:
        try:
            r = condition()
            if r:
                return r
        except Exception:  # l'arbre change pendant qu'on le parcourt
            pass
        time.sleep(0.2)
    raise EchecEssai(message)


def application(nom="kalvora", delai=20.0):
    def chercher():
        bureau = pyatspi.Registry.getDesktop(0)
        for i in range(bureau.childCount):
            app = bureau.getChildAtIndex(i)
            if app is not None and app.name and app.name.lower().startswith(nom):
                return app
        return None
    return attendre(chercher, delai, "application %s introuvable par AT-SPI" % nom)


def parcourir(racine, profondeur=0):
    if racine is None or profondeur > 60:
        return
    yield racine
    try:
        n = racine.childCount
    except Exception:
        return
    for i in range(n):
        try:
            enfant = racine.getChildAtIndex(i)
        except Exception:
            continue
        yield from parcourir(enfant, profondeur + 1)


def trouver(app, nom, role=None, visible=True, delai=10.0):
    def chercher():
        for acc in parcourir(app):
            try:
                if acc.name != nom:
                    continue
                if role and acc.getRoleName() != role:
                    continue
                if visible and not acc.getState().contains(pyatspi.STATE_SHOWING):
                    continue
                return acc
            except Exception:
                continue
        return None
    return attendre(chercher, delai, "contrôle « %s » (%s) introuvable" % (nom, role))


def boite(app, delai=10.0):
    """La boîte de dialogue ouverte (question, message, saisie)."""
    def chercher():
        for i in range(app.childCount):
            fen = app.getChildAtIndex(i)
            if fen is not None and fen.getRoleName() in ("alert", "dialog") \
                    and fen.getState().contains(pyatspi.STATE_SHOWING):
                return fen
        return None
    return attendre(chercher, delai, "aucune boîte de dialogue ouverte")


def etendue(acc):
    """Le rectangle d'un contrôle (x, y, largeur, hauteur) en pixels de
    l'écran."""
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return tuple(int(round(v * ECHELLE)) for v in (e.x, e.y, e.width, e.height))


def centre(acc):
    x, y, largeur, hauteur = etendue(acc)
    return x + largeur // 2, y + hauteur // 2


def cliquer(acc, bouton=1, modificateur=None):
    x, y = centre(acc)
    xdo("mousemove", "--sync", x, y)
    time.sleep(0.1)
    if modificateur:
        xdo("keydown", modificateur)
    xdo("click", bouton)
    if modificateur:
        xdo("keyup", modificateur)
    time.sleep(0.3)


def texte(acc):
    try:
        t = acc.queryText()
        return t.getText(0, t.characterCount)
    except Exception:
        return acc.name


def lignes(acc):
    """Les noms des enfants d'une liste : ses lignes visibles."""
    return [acc.getChildAtIndex(i).name for i in range(acc.childCount)]


def application_du_processus(pid, nom="kalvora", delai=20.0):
    """L'application d'un processus donné : un programme fermé juste avant
    peut rester un moment inscrit sur le bus sous le même nom."""
    def chercher():
        bureau = pyatspi.Registry.getDesktop(0)
        for i in range(bureau.childCount):
            app = bureau.getChildAtIndex(i)
            if app is not None and app.name and app.name.lower().startswith(nom) \
                    and app.get_process_id() == pid:
                return app
        return None
    return attendre(chercher, delai, "application %s (%d) introuvable par AT-SPI" % (nom, pid))


def fenetre(titre_regex, delai=20, visible=False):
    """La dernière fenêtre X dont le titre répond à `titre_regex` (parmi les
    fenêtres montrées seulement si `visible`)."""
    montree = ["--onlyvisible"] if visible else []
    fin = time.time() + delai
    while True:
        sortie = subprocess.run(["xdotool", "search", "--sync", *montree, "--name", titre_regex],
                                capture_output=True, text=True, timeout=max(1.0, fin - time.time()))
        ids = sortie.stdout.split()
        if ids:
            return ids[-1]
        # Une fenêtre détruite pendant que xdotool parcourt l'arbre (un
        # programme qui vient de s'arrêter) l'arrête sur une erreur X : la
        # recherche est refaite.
        if "BadWindow" not in sortie.stderr or time.time() >= fin:
            raise EchecEssai("fenêtre %s introuvable (xdotool %d : %s)"
                             % (titre_regex, sortie.returncode, sortie.stderr.strip()))
        time.sleep(0.2)


def activer(id_fenetre):
    erreur = ""
    for _ in range(20):
        r = subprocess.run(["xdotool", "windowactivate", "--sync", str(id_fenetre)],
                           capture_output=True, text=True, timeout=10)
        if r.returncode == 0:
            time.sleep(0.3)
            return
        erreur = r.stderr.strip()
        time.sleep(0.25)
    raise EchecEssai("fenêtre %s non activée : %s" % (id_fenetre, erreur))


def titre_fenetre(id_fenetre):
    return subprocess.run(["xdotool", "getwindowname", id_fenetre],
                          capture_output=True, text=True).stdout.strip()


def rectangle_x(id_fenetre):
    """Le rectangle intérieur d'une fenêtre X (x, y, largeur, hauteur)."""
    sortie = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(id_fenetre)],
                            capture_output=True, text=True, check=True).stdout
    geo = dict(ligne.split("=", 1) for ligne in sortie.splitlines() if "=" in ligne)
    return tuple(int(geo[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def propriete_x(nom, n=4, cible=("-root",)):
    """Les `n` premiers entiers d'une propriété X (xprop), None si elle
    manque."""
    sortie = subprocess.run(["xprop", *cible, nom], capture_output=True, text=True).stdout
    if "=" not in sortie:
        return None
    v = [int(x) for x in sortie.split("=", 1)[1].replace(",", " ").split()[:n]]
    return tuple(v) if len(v) == n else None


def cadre(id_fenetre):
    """Rectangle de la fenêtre bords du gestionnaire de fenêtres compris
    (x, y, largeur, hauteur), et rectangle intérieur."""
    interieur = rectangle_x(id_fenetre)
    g, d, h, b = propriete_x("_NET_FRAME_EXTENTS", cible=("-id", str(id_fenetre))) or (0, 0, 0, 0)
    x, y, largeur, hauteur = interieur
    return (x - g, y - h, largeur + g + d, hauteur + h + b), interieur


def taille_ecran():
    sortie = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True,
                            check=True).stdout.split()
    return int(sortie[0]), int(sortie[1])


def zone_utile():
    """La zone utile de l'écran (_NET_WORKAREA du gestionnaire de fenêtres ;
    l'écran entier s'il ne la donne pas)."""
    return propriete_x("_NET_WORKAREA") or (0, 0, *taille_ecran())


def dedans(r, zone):
    """Le rectangle `r` tient entier dans `zone` (x, y, largeur, hauteur)."""
    x, y, largeur, hauteur = r
    zx, zy, zl, zh = zone
    return x >= zx and y >= zy and x + largeur <= zx + zl and y + hauteur <= zy + zh


def dossiers(argv):
    """Dossier de construction (premier argument), racine des sources et
    dossier des captures (créé)."""
    construction = os.path.abspath(argv[1])
    racine = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    captures = os.path.join(construction, "e2e")
    os.makedirs(captures, exist_ok=True)
    return construction, racine, captures


class Essai:
    """Le cadre commun d'un essai : dossiers (construction, sources,
    captures), programmes, bilan, documents de travail, démarrage du
    programme de bureau, et la fin (échec inattendu noté avec une capture,
    programmes lancés arrêtés, bilan)."""

    def __init__(self, argv, nom):
        self.construction, self.racine, self.captures = dossiers(argv)
        self.kalvora = os.path.join(self.construction, "app", "kalvora")
        self.kalvora_calc = os.path.join(self.construction, "cli", "kalvora-calc")
        self.nom = nom
        self.bilan = Bilan()
        self.verifier = self.bilan.verifier
        self.lances = []
        self.travail = tempfile.mkdtemp()

    def capture(self, nom):
        return capture(os.path.join(self.captures, nom))

    def exemple(self, nom="semelle_biaxiale.KVR", copie="semelle.KVR"):
        """Une copie d'un fichier d'exemple dans le dossier de travail."""
        chemin = os.path.join(self.travail, copie)
        shutil.copy(os.path.join(self.racine, "examples", nom), chemin)
        return chemin

    def lancer(self, *arguments):
        proc = subprocess.Popen([self.kalvora, *arguments], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        self.lances.append(proc)
        return proc

    def demarrer(self, *arguments, au_clavier=False, visible=False):
        """Lance le programme, ferme la fenêtre de révision que des réglages
        neufs montrent au démarrage (OK, ou Entrée au clavier) et active la
        fenêtre principale ; rend (processus, fenêtre, application).
        L'application est cherchée par le numéro du processus : un programme
        fermé juste avant peut rester un moment inscrit sous le même nom.
        `visible` : la fenêtre principale cherchée parmi les fenêtres
        montrées."""
        proc = self.lancer(*arguments)
        fen = fenetre("^Kalvora : ", visible=visible)
        app = application_du_processus(proc.pid)
        try:
            revision = boite(app, delai=6)
            if au_clavier:
                touche("Return")
            else:
                cliquer(trouver(revision, "OK", "push button"))
        except EchecEssai:
            pass
        activer(fen)
        return proc, fen, app

    def fermer(self, proc, fen, message, app=None, reponse=None, facultative=False):
        """Alt+X dans la fenêtre principale, `reponse` (« Oui », « Non »)
        cliquée dans la question d'enregistrement (une question
        `facultative` peut ne pas venir), puis vérifie que le programme
        s'arrête."""
        activer(fen)
        touche("alt+x")
        if reponse:
            try:
                cliquer(trouver(boite(app, delai=3 if facultative else 10), reponse, "push button"))
            except EchecEssai:
                if not facultative:
                    raise
        try:
            proc.wait(15)
        except subprocess.TimeoutExpired:
            pass
        return self.verifier(proc.poll() is not None, message)

    @staticmethod
    def arreter(proc):
        """Tue un programme lancé s'il tourne encore."""
        if proc.poll() is None:
            proc.kill()
            proc.wait()

    def executer(self, principal):
        """Joue l'essai et rend le code de sortie du script."""
        try:
            principal()
        except Exception as e:  # un contrôle introuvable arrête l'essai
            self.verifier(False, str(e))
            try:
                self.capture("%s-echec.png" % self.nom)
            except Exception:
                pass
        finally:
            for p in self.lances:
                self.arreter(p)
        return self.bilan.conclure()
