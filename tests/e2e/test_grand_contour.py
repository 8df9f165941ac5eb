"""Essai de bout en bout d'une grande section, dans une vraie fenêtre X : un
contour de 10 000 points collé d'un tableur, calculé ; chercher ensuite un
champ par son nom accessible (AT-SPI) doit rester immédiat, comme pour un
lecteur d'écran, et la liste des résultats donne ses lignes visibles.

Usage (sous dbus-run-session et session.sh) : test_grand_contour.py DOSSIER_CONSTRUCTION
"""
import math
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_outils as A  # noqa: E402

ESSAI = A.Essai(sys.argv, "grand-contour")
verifier = ESSAI.verifier

NB_POINTS = 10000
# Une recherche par nom prend moins d'une seconde ; sur une machine chargée,
# où la même recherche sur la petite section prend déjà plus, le grand texte
# ne doit pas la ralentir de plus de moitié.
DELAI_RECHERCHE = 1.0


def delai_permis(avant):
    return max(DELAI_RECHERCHE, 1.5 * avant)


def onglet(app, nom):
    return A.trouver(app, nom, "page tab")


def attendre_etat(app, nom, mots, delai=30):
    try:
        return A.attendre(lambda: mots in onglet(app, nom).description, delai)
    except A.EchecEssai:
        return False


def presse_papiers(texte):
    p = subprocess.Popen(["xclip", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE)
    p.communicate(texte.encode("utf-8"))
    time.sleep(0.3)


def cercle_tableur(n, rayon):
    """Deux colonnes séparées par une tabulation, virgule décimale, dans le
    sens des aiguilles d'une montre."""
    lignes = []
    for i in range(n):
        th = -2 * math.pi * i / n
        lignes.append(("%.9f\t%.9f" % (rayon * math.cos(th), rayon * math.sin(th))).replace(".", ","))
    return "\n".join(lignes) + "\n"


def duree_recherche(app, nom, role):
    debut = time.monotonic()
    acc = A.trouver(app, nom, role, delai=30)
    return acc, time.monotonic() - debut


def demarrer(doc):
    # Rouvert juste après sa fermeture : le programme d'avant peut rester
    # inscrit sur le bus.
    return ESSAI.demarrer(doc)


def principal():
    doc = ESSAI.exemple()

    proc, fen, app = demarrer(doc)

    # Avant : la recherche d'un champ sur la petite section, pour mémoire.
    A.cliquer(onglet(app, "Tiers central"))
    _, avant = duree_recherche(app, "N (kN)", "text")
    print("recherche de « N (kN) », petite section : %.3f s" % avant, flush=True)

    # Le cercle collé d'un tableur, N 1000 et My 13 500 (une partie décomprimée).
    presse_papiers(cercle_tableur(NB_POINTS, 25.0))
    A.cliquer(A.trouver(app, "Coller depuis tableur", "push button"))
    n = A.trouver(app, "N (kN)", "text")
    A.cliquer(n)
    A.touche("ctrl+a")
    A.taper("1000")
    A.touche("Tab")
    A.touche("ctrl+a")
    A.taper("0")
    A.touche("Tab")
    A.touche("ctrl+a")
    A.taper("13500")
    A.touche("Return")
    verifier(attendre_etat(app, "Tiers central", "solution trouvée"), "cercle de 10 000 points calculé")
    statut = A.trouver(app, "Ligne d'état", "label")
    verifier(A.attendre(lambda: "Solution trouvée" in statut.description, 30), "ligne d'état « Solution trouvée »")
    ESSAI.capture("grand-contour.png")

    # La recherche par nom, section de 10 000 points montrée.
    for nom, role in (("N (kN)", "text"), ("Résultats", None), ("Rafraichir", "push button")):
        acc, duree = duree_recherche(app, nom, role)
        print("recherche de « %s » : %.3f s" % (nom, duree), flush=True)
        verifier(duree < delai_permis(avant), "« %s » trouvé par son nom en moins d'une seconde" % nom)

    # La liste des résultats donne ses lignes visibles, pas des milliers.
    resultats = A.trouver(app, "Résultats", "list")
    lignes = A.lignes(resultats)
    verifier(0 < len(lignes) < 200, "liste des résultats : %d lignes exposées" % len(lignes))
    verifier(bool(lignes) and lignes[0].startswith("Résultat en "), "première ligne « Résultat en … »")

    # Enregistré, fermé puis rouvert : le grand texte chargé du document.
    A.activer(fen)
    A.touche("ctrl+s")
    time.sleep(1)
    ESSAI.fermer(proc, fen, "le programme se ferme")
    proc, fen, app = demarrer(doc)
    A.cliquer(onglet(app, "Tiers central"))
    verifier(attendre_etat(app, "Tiers central", "solution trouvée"), "rouvert : cercle calculé")
    for nom, role in (("N (kN)", "text"), ("Coordonnées des points", "text")):
        acc, duree = duree_recherche(app, nom, role)
        print("rouvert, recherche de « %s » : %.3f s" % (nom, duree), flush=True)
        verifier(duree < delai_permis(avant), "rouvert : « %s » trouvé par son nom en moins d'une seconde" % nom)
    ESSAI.fermer(proc, fen, "rouvert : le programme se ferme")


if __name__ == "__main__":
    sys.exit(ESSAI.executer(principal))
