"""Essai de bout en bout du programme de bureau, dans une vraie fenêtre X,
piloté seulement par de vrais événements (xdotool) visant des contrôles
trouvés par leur nom accessible (AT-SPI).

Usage (sous dbus-run-session et session.sh) : test_semelle.py DOSSIER_CONSTRUCTION
"""
import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_outils as A  # noqa: E402

ESSAI = A.Essai(sys.argv, "semelle")
verifier = ESSAI.verifier
KALVORA_CALC = ESSAI.kalvora_calc
CAPTURES = ESSAI.captures


def onglet(app, nom):
    return A.trouver(app, nom, "page tab")


def etat(app, nom):
    return onglet(app, nom).description


def attendre_etat(app, nom, mots, delai=10):
    try:
        return A.attendre(lambda: mots in etat(app, nom), delai)
    except A.EchecEssai:
        return False


def champ(app, nom):
    return A.trouver(app, nom, "text")


def taper_dans(app, nom, texte):
    c = champ(app, nom)
    A.cliquer(c)
    A.touche("ctrl+a")
    A.taper(texte)


def presse_papiers(texte):
    p = subprocess.Popen(["xclip", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE)
    p.communicate(texte.encode("utf-8"))
    time.sleep(0.3)


def principal():
    doc = ESSAI.exemple()
    proc, fen, app = ESSAI.demarrer(doc)
    verifier(A.titre_fenetre(fen) == "Kalvora : " + doc, "titre « Kalvora : » + chemin")
    noms = ["Tiers central", "Hors tiers central", "Hors tiers, un axe"]
    verifier(all("solution trouvée" in etat(app, n) for n in noms), "trois onglets verts")
    verifier("sélectionné" in etat(app, "PG"), "onglet du mémo sélectionné")
    verifier(A.trouver(app, "Mémo du fichier", "text") is not None, "mémo montré")
    A.capture(os.path.join(CAPTURES, "1-ouverture.png"))

    # Deux onglets à la fois : N diffère, le champ est vide (« multiple »).
    # (l'onglet du mémo ne se sélectionne jamais avec un autre : un premier
    # clic simple le quitte)
    A.cliquer(onglet(app, "Hors tiers central"))
    A.cliquer(onglet(app, "Hors tiers, un axe"), modificateur="ctrl")
    A.attendre(lambda: "sélectionné" in etat(app, "Hors tiers, un axe"))
    verifier("sélectionné" in etat(app, "Hors tiers central"), "deux onglets sélectionnés")
    verifier(A.texte(champ(app, "N (kN)")) == "", "N vide sur deux onglets différents")
    A.capture(os.path.join(CAPTURES, "2-deux-onglets.png"))

    # 10 dans N, Entrée : les deux calculs n'ont plus de solution.
    taper_dans(app, "N (kN)", "10")
    A.touche("Return")
    verifier(attendre_etat(app, "Hors tiers central", "pas de solution")
             and attendre_etat(app, "Hors tiers, un axe", "pas de solution"), "N = 10 : deux onglets rouges")
    statut = A.trouver(app, "Ligne d'état", "label")
    verifier(A.attendre(lambda: "PAS DE SOLUTION" in statut.description, 5), "ligne d'état « PAS DE SOLUTION »")
    A.capture(os.path.join(CAPTURES, "3-sans-solution.png"))

    # Annuler : chacun retrouve son N, les deux restent sélectionnés.
    A.cliquer(A.trouver(app, "Annuler", "push button"))
    verifier(attendre_etat(app, "Hors tiers central", "solution trouvée")
             and attendre_etat(app, "Hors tiers, un axe", "solution trouvée"), "annulé : deux onglets verts")
    verifier("sélectionné" in etat(app, "Hors tiers central") and "sélectionné" in etat(app, "Hors tiers, un axe"),
             "annulé : les deux toujours sélectionnés")
    A.cliquer(onglet(app, "Hors tiers central"))
    verifier(A.attendre(lambda: A.texte(champ(app, "N (kN)")) == "600.00", 5), "N de « Hors tiers central » : 600.00")
    A.cliquer(onglet(app, "Hors tiers, un axe"))
    verifier(A.attendre(lambda: A.texte(champ(app, "N (kN)")) == "450.00", 5), "N de « Hors tiers, un axe » : 450.00")

    # Ajouter un onglet « Essai » par le menu des onglets.
    A.cliquer(onglet(app, "Hors tiers, un axe"), bouton=3)
    # Qt ne montre pas ses menus surgissants à l'accessibilité : au clavier,
    # Couper, Copier, (Coller avant, Coller en fin : grisés, sautés),
    # Dupliquer en fin, Supprimer, Ajouter.
    time.sleep(0.5)
    A.touche(*(["Down"] * 5), "Return")
    boite = A.fenetre("^Ajouter")
    A.activer(boite)
    A.taper("Essai")
    A.touche("Return")
    verifier(attendre_etat(app, "Essai", "non calculé"), "onglet « Essai » ajouté, noir")

    # Coordonnées collées d'un tableur (fins de ligne LF), N 100, My 5.
    presse_papiers("-0.5\t-0.5\n-0.5\t0.5\n0.5\t0.5\n0.5\t-0.5\n")
    A.cliquer(A.trouver(app, "Coller depuis tableur", "push button"))
    coo = A.texte(champ(app, "Coordonnées des points"))
    verifier(coo.split() == ["-0.5", "-0.5", "-0.5", "0.5", "0.5", "0.5", "0.5", "-0.5"], "coordonnées collées")
    taper_dans(app, "N (kN)", "100")
    A.touche("Tab")
    taper_dans(app, "My (kNm)", "5")
    A.touche("Return")
    verifier(attendre_etat(app, "Essai", "solution trouvée"), "« Essai » vert")
    resultats = A.trouver(app, "Résultats", "list")
    verifier(A.attendre(lambda: "60 * X + 0 * Y + 100 = 0" in A.lignes(resultats), 5), "axe « 60 * X + 0 * Y + 100 = 0 »")
    A.capture(os.path.join(CAPTURES, "4-essai.png"))

    # Enregistrer, puis changer le mémo.
    A.touche("ctrl+s")
    time.sleep(1)
    A.cliquer(onglet(app, "PG"))
    memo = A.trouver(app, "Mémo du fichier", "text")
    A.cliquer(memo)
    A.touche("ctrl+End")
    A.taper(" Revu.")
    # Quitter : Annuler garde la fenêtre ouverte.
    A.touche("alt+x")
    question = A.boite(app)
    A.capture(os.path.join(CAPTURES, "5-question.png"))
    A.cliquer(A.trouver(question, "Annuler", "push button"))
    time.sleep(1)
    verifier(proc.poll() is None, "Annuler : le programme reste ouvert")
    # Quitter : Oui enregistre et ferme.
    ESSAI.fermer(proc, fen, "Oui : le programme se ferme", app, "Oui")

    # Le programme en lot relit tout.
    sortie = subprocess.run([KALVORA_CALC, doc, "--json"], capture_output=True, text=True)
    donnees = json.loads(sortie.stdout)
    calculs = {c["nomtab"]: c for c in donnees["calculs"]}
    verifier(list(calculs) == ["Tiers central", "Hors tiers central", "Hors tiers, un axe", "Essai"],
             "kalvora-calc : quatre calculs dans l'ordre")
    essai = calculs.get("Essai", {})
    verifier(essai.get("calcul_ok") is True, "kalvora-calc : « Essai » a une solution")
    with open(doc, "rb") as f:
        octets = f.read()
    verifier(b" Revu." in octets, "le mémo changé est enregistré")
    verifier(b"\r\n600\r\n-120\r\n300\r\n" in octets, "N de « Hors tiers central » enregistré tel quel")

    # Rouvert dans une fenêtre : tout y est.
    proc, fen, app = ESSAI.demarrer(doc)
    verifier(attendre_etat(app, "Essai", "solution trouvée"), "rouvert : « Essai » vert")
    verifier(" Revu." in A.texte(A.trouver(app, "Mémo du fichier", "text")), "rouvert : mémo changé")
    A.capture(os.path.join(CAPTURES, "6-rouvert.png"))
    ESSAI.fermer(proc, fen, "rouvert, non modifié : fermé sans question")


if __name__ == "__main__":
    sys.exit(ESSAI.executer(principal))
