"""Essai de bout en bout au clavier seul, dans une vraie fenêtre X : aucun
événement de souris. Nouveau document, calcul ajouté, rectangle tapé, Tab
jusqu'à N, la solution ; Ctrl+Z rend le N d'avant, Ctrl+Y le refait ; F2
renomme ; l'onglet copié passe dans un nouveau document ; Ctrl+S enregistre.
Les éléments des menus sont cherchés par leur nom accessible (AT-SPI).

Usage (sous dbus-run-session et session.sh) : test_clavier.py DOSSIER_CONSTRUCTION
"""
import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_outils as A  # noqa: E402

ESSAI = A.Essai(sys.argv, "clavier")
verifier = ESSAI.verifier
KALVORA_CALC = ESSAI.kalvora_calc
CAPTURES = ESSAI.captures


def vrai_sous(condition, delai=8):
    try:
        return bool(A.attendre(condition, delai))
    except A.EchecEssai:
        return False


def onglet_present(app, nom):
    try:
        return A.trouver(app, nom, "page tab", delai=1) is not None
    except A.EchecEssai:
        return False


def texte_champ(app, nom):
    return A.texte(A.trouver(app, nom, "text"))


def saisir_dans_boite(titre, texte):
    """Une boîte de saisie (Ajouter, Renommer) : tout son texte remplacé."""
    A.activer(A.fenetre(titre))
    A.touche("ctrl+a")
    A.taper(texte)
    A.touche("Return")
    time.sleep(0.5)


def enregistrer_sous(chemin):
    """Le dialogue d'enregistrement d'un document neuf : le nom tapé."""
    A.activer(A.fenetre("^enregistrer"))
    A.touche("ctrl+a")
    A.taper(chemin)
    A.touche("Return")


def enregistre(chemin):
    """Le chemin du document enregistré (l'extension peut changer de casse),
    ou None."""
    dossier, nom = os.path.split(chemin)
    for f in os.listdir(dossier):
        if f.lower() == nom.lower():
            return os.path.join(dossier, f)
    return None


def elements_de_menu(app, touche_menu, noms):
    """Ouvre un menu de la barre par sa lettre et rend les noms trouvés."""
    A.touche(touche_menu)
    trouves = []
    for nom in noms:
        try:
            A.trouver(app, nom, "menu item", delai=3)
            trouves.append(nom)
        except A.EchecEssai:
            pass
    A.touche("Escape")
    time.sleep(0.3)
    return trouves


def principal():
    premier = os.path.join(ESSAI.travail, "premier.KVR")
    second = os.path.join(ESSAI.travail, "second.KVR")

    # Réglages neufs : la fenêtre de révision passe devant ; Entrée la ferme.
    proc, fen, app = ESSAI.demarrer(au_clavier=True)

    # Les éléments des menus, par leur nom accessible (sans « & »).
    A.touche("ctrl+n")
    verifier(vrai_sous(lambda: "CAL" in A.titre_fenetre(fen)), "Ctrl+N : nouveau document")
    calcul = ["Calculer tout", "Ajouter...", "Insérer...", "Dupliquer", "Renommer...", "Supprimer",
              "Couper", "Copier", "Coller", "Coller avant", "Onglet précédent", "Onglet suivant"]
    trouves = elements_de_menu(app, "alt+c", calcul)
    verifier(trouves == calcul, "menu Calcul : " + ", ".join(trouves))
    trouves = elements_de_menu(app, "alt+e", ["Défaire", "Refaire"])
    verifier(trouves == ["Défaire", "Refaire"], "menu Edition : " + ", ".join(trouves))
    A.activer(fen)

    # Ajouter un calcul : le clavier arrive dans les coordonnées.
    A.touche("ctrl+t")
    saisir_dans_boite("^Ajouter", "Semelle")
    verifier(vrai_sous(lambda: onglet_present(app, "Semelle")), "Ctrl+T : onglet « Semelle » ajouté")
    verifier(texte_champ(app, "Repère") == "Semelle", "repère du nouveau calcul : son nom")
    for i, ligne in enumerate(["1 0.5", "1 -0.5", "-1 -0.5", "-1 0.5"]):
        if i:
            A.touche("Return")
        # « -1 » en tête serait pris pour une option de xdotool.
        A.xdo("type", "--delay", 30, "--", ligne)
    A.touche("Tab")
    A.touche("ctrl+a")
    A.taper("100")
    A.touche("Tab")
    statut = A.trouver(app, "Ligne d'état", "label")
    verifier(vrai_sous(lambda: "Solution trouvée" in statut.description), "Tab jusqu'à N, N = 100 : solution")
    verifier(texte_champ(app, "N (kN)") == "100.00", "N montré : 100.00")
    A.capture(os.path.join(CAPTURES, "clavier-1-solution.png"))

    # Un autre N, puis Ctrl+Z et Ctrl+Y.
    A.touche("shift+Tab")
    A.touche("ctrl+a")
    A.taper("250")
    A.touche("Tab")
    verifier(vrai_sous(lambda: texte_champ(app, "N (kN)") == "250.00"), "N = 250 lu")
    A.touche("ctrl+z")
    verifier(vrai_sous(lambda: texte_champ(app, "N (kN)") == "100.00"), "Ctrl+Z : N revient à 100.00")
    A.touche("ctrl+y")
    verifier(vrai_sous(lambda: texte_champ(app, "N (kN)") == "250.00"), "Ctrl+Y : N refait à 250.00")

    # F2 renomme l'onglet.
    A.touche("F2")
    saisir_dans_boite("^Renommer", "Rectangle")
    verifier(vrai_sous(lambda: onglet_present(app, "Rectangle")), "F2 : onglet renommé « Rectangle »")
    A.capture(os.path.join(CAPTURES, "clavier-2-renomme.png"))

    # Enregistrer ce document, copier l'onglet, nouveau document, coller.
    A.touche("ctrl+s")
    enregistrer_sous(premier)
    verifier(vrai_sous(lambda: enregistre(premier)), "Ctrl+S : premier document enregistré")
    A.activer(fen)
    A.touche("ctrl+shift+c")
    A.touche("ctrl+n")
    verifier(vrai_sous(lambda: not onglet_present(app, "Rectangle")), "Ctrl+N : document neuf, sans calcul")
    A.touche("ctrl+shift+v")
    verifier(vrai_sous(lambda: onglet_present(app, "Rectangle")), "Ctrl+Maj+V : l'onglet copié est collé")
    A.capture(os.path.join(CAPTURES, "clavier-3-colle.png"))
    A.touche("ctrl+s")
    enregistrer_sous(second)
    verifier(vrai_sous(lambda: enregistre(second)), "Ctrl+S : second document enregistré")
    ESSAI.fermer(proc, fen, "Alt+X : fermé sans question (tout est enregistré)")

    # Le programme en lot relit le second document.
    sortie = subprocess.run([KALVORA_CALC, enregistre(second) or second, "--json"], capture_output=True, text=True)
    try:
        donnees = json.loads(sortie.stdout)
    except ValueError:
        donnees = {"calculs": []}
    calculs = {c["nomtab"]: c for c in donnees["calculs"]}
    verifier(list(calculs) == ["Rectangle"], "second document : le calcul « Rectangle »")
    rectangle = calculs.get("Rectangle", {})
    verifier(rectangle.get("calcul_ok") is True, "« Rectangle » a une solution")
    # N = 250 kN sur 2 m², au centre : 0.125 MPa partout.
    contraintes = rectangle.get("contours", [{}])[0].get("contraintes", [])
    verifier(len(contraintes) == 4 and all(abs(c - 0.125) < 1e-4 for c in contraintes),
             "« Rectangle » garde N = 250 : 0.125 MPa aux quatre angles")


if __name__ == "__main__":
    sys.exit(ESSAI.executer(principal))
