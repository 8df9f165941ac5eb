"""Essai de bout en bout des enregistrements qui ne perdent rien, dans une
vraie fenêtre X, par de vrais événements (xdotool) sur des contrôles trouvés
par leur nom accessible (AT-SPI) :
- Mx tapé, Ctrl+S sans quitter le champ : le fichier tient la valeur ;
- période de copie automatique d'une minute (options), programme tué
  (kill -9) après une copie : la question de la reprise vient ;
- la saisie reprise, enregistrer Sous puis rouvrir l'ancien nom dans la
  même session : pas de question.

Usage (sous dbus-run-session et session.sh) : test_enregistrement.py DOSSIER_CONSTRUCTION
"""
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_outils as A  # noqa: E402

ESSAI = A.Essai(sys.argv, "enr")
verifier = ESSAI.verifier
lancer = ESSAI.lancer
CAPTURES = ESSAI.captures


def traiter_boites(app, delai):
    """Ferme la fenêtre de révision (réglages neufs) ; rend la question de
    la reprise (Oui, Non, Annuler) si elle vient, None sinon."""
    fin = time.time() + delai
    while time.time() < fin:
        b = une_boite_ouverte(app, 1)
        if b is None:
            continue
        try:
            A.trouver(b, "Annuler", "push button", delai=0.5)
            return b
        except A.EchecEssai:
            pass
        try:
            A.cliquer(A.trouver(b, "OK", "push button", delai=0.5))
        except A.EchecEssai:
            pass
    return None


def octets(chemin):
    with open(chemin, "rb") as f:
        return f.read()


def demarrer(doc):
    proc = lancer(doc)
    fen = A.fenetre("^Kalvora : ")
    app = A.application("kalvora")
    return proc, fen, app


def taper_memo(app, texte):
    A.cliquer(A.trouver(app, "PG", "page tab"))
    memo = A.trouver(app, "Mémo du fichier", "text")
    A.cliquer(memo)
    A.touche("ctrl+End")
    A.taper(texte)


def periode_une_minute(app, fen):
    """Voir > Options... : la copie automatique toutes les minutes."""
    A.activer(fen)
    A.touche("alt+v")
    time.sleep(0.3)
    A.touche("Return")
    config = A.boite(app)
    A.cliquer(A.trouver(config, "Paramètres"))
    A.touche("End")
    A.cliquer(A.trouver(config, "Modifier", "push button"))
    saisie = A.fenetre("^Configurer")
    A.activer(saisie)
    A.touche("ctrl+a")
    A.taper("1")
    A.touche("Return")
    time.sleep(0.5)
    A.cliquer(A.trouver(config, "OK", "push button"))
    time.sleep(0.5)


def une_boite_ouverte(app, delai):
    try:
        return A.boite(app, delai=delai)
    except A.EchecEssai:
        return None


def principal():
    travail = ESSAI.travail
    doc = ESSAI.exemple()
    copie = doc + ".SVG"

    # 1. Mx tapé, Ctrl+S sans quitter le champ.
    proc, fen, app = demarrer(doc)
    verifier(traiter_boites(app, 6) is None, "premier démarrage : pas de question de reprise")
    A.activer(fen)
    A.cliquer(A.trouver(app, "Tiers central", "page tab"))
    mx = A.trouver(app, "Mx (kNm)", "text")
    A.cliquer(mx)
    A.touche("ctrl+a")
    # (xdotool prendrait « -65 » pour une option)
    A.touche("minus")
    A.taper("65")
    A.touche("ctrl+s")
    verifier(A.attendre(lambda: b"\r\n600\r\n-65\r\n90\r\n" in octets(doc), 5),
             "Ctrl+S dans Mx : le fichier tient -65")
    A.capture(os.path.join(CAPTURES, "enr-1-ctrl-s.png"))

    # 2. Copie automatique chaque minute, puis arrêt brutal.
    periode_une_minute(app, fen)
    A.activer(fen)
    taper_memo(app, " Avant arret.")
    verifier(A.attendre(lambda: os.path.exists(copie) and b" Avant arret." in octets(copie), 90),
             "copie automatique faite en une minute")
    proc.send_signal(signal.SIGKILL)
    proc.wait(10)
    verifier(b" Avant arret." not in octets(doc), "le document n'a pas la saisie d'avant l'arrêt")
    # Sur un système de fichiers à la seconde, le document daté avant la
    # copie.
    os.utime(doc, (time.time() - 120, time.time() - 120))

    # La question vient avant que la fenêtre prenne le nom du document.
    proc = lancer(doc)
    app = A.application("kalvora")
    question = traiter_boites(app, 20)
    verifier(question is not None, "après l'arrêt, la question de la reprise vient")
    A.capture(os.path.join(CAPTURES, "enr-2-question.png"))
    if question is not None:
        A.cliquer(A.trouver(question, "Oui", "push button"))
    fen = A.fenetre("^Kalvora : ")
    traiter_boites(app, 3)
    A.activer(fen)
    memo = A.trouver(app, "Mémo du fichier", "text")
    verifier(" Avant arret." in A.texte(memo), "Oui : la saisie d'avant l'arrêt est là")
    bouton = A.trouver(app, "Enregistrer", "push button")
    verifier(bouton.getState().contains(A.pyatspi.STATE_ENABLED), "Oui : Enregistrer actif dans la barre d'outils")
    verifier(os.path.exists(copie), "repris, la copie reste jusqu'à l'enregistrement")

    # 3. Enregistrer Sous alors que la copie automatique est là, puis
    # rouvrir l'ancien nom dans la même session : aucune question. (La copie
    # effacée par Ctrl+S, elle, l'est dans les essais de la fenêtre.)
    A.touche("alt+f")
    time.sleep(0.5)
    A.cliquer(A.trouver(app, "enregistrer Sous...", "menu item"))
    dialogue = A.fenetre("^enregistrer le document")
    A.activer(dialogue)
    A.touche("ctrl+a")
    A.taper(os.path.join(travail, "autre"))
    A.touche("Return")
    autre = os.path.join(travail, "autre.kvr")
    verifier(A.attendre(lambda: os.path.exists(autre) and b" Avant arret." in octets(autre), 10),
             "enregistré sous autre.kvr, avec la saisie d'avant l'arrêt")
    verifier(not os.path.exists(copie), "la copie de l'ancien nom est effacée")
    A.activer(fen)
    A.touche("ctrl+o")
    ouvrir = A.fenetre("^ouvrir le document")
    A.activer(ouvrir)
    A.touche("ctrl+a")
    A.taper(doc)
    A.touche("Return")
    verifier(A.attendre(lambda: A.titre_fenetre(fen) == "Kalvora : " + doc, 10), "l'ancien nom rouvert")
    verifier(une_boite_ouverte(app, 3) is None, "rouvert : pas de question de reprise")
    A.capture(os.path.join(CAPTURES, "enr-3-rouvert.png"))
    ESSAI.fermer(proc, fen, "fermé sans question")


if __name__ == "__main__":
    sys.exit(ESSAI.executer(principal))
