"""Essai de bout en bout du noyau central et du déplacement de la charge,
dans une vraie fenêtre X : la case « dessiner le noyau central », la ligne
d'état, puis Ctrl + glisser de la croix de la charge à la vraie souris
(xdotool) ; les champs des moments suivent pendant le glisser, et une seule
annulation les remet tous deux.

Usage (sous dbus-run-session et session.sh) : test_noyau.py DOSSIER_CONSTRUCTION
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_outils as A  # noqa: E402
import pyatspi  # noqa: E402

ESSAI = A.Essai(sys.argv, "noyau")
verifier = ESSAI.verifier
CAPTURES = ESSAI.captures

DANS_NOYAU = "charge dans le noyau central : section entièrement comprimée"


def champ(app, nom):
    return A.trouver(app, nom, "text")


def texte_champ(app, nom):
    return A.texte(champ(app, nom))


def arrondi(v):
    # Demi-entier loin de zéro, comme std::round.
    return int(v + 0.5) if v >= 0 else -int(-v + 0.5)


def moment(v):
    t = "%.2f" % (arrondi(v * 100) / 100)
    return "0.00" if t == "-0.00" else t


def principal():
    proc, fen, app = ESSAI.demarrer(ESSAI.exemple())
    # « Tiers central » : N 600, Mx −60, My 90, charge en (0.15, 0.1) ;
    # semelle de −1 à 1 sur −0.75 à 0.75, noyau : losange 1/3 x 1/4.
    A.cliquer(A.trouver(app, "Tiers central", "page tab"))
    statut = A.trouver(app, "Ligne d'état", "label")
    verifier(A.attendre(lambda: statut.description.startswith("Solution trouvée"), 10),
             "« Tiers central » calculé")
    verifier(DANS_NOYAU not in statut.description, "case décochée : pas de mention du noyau")
    case = A.trouver(app, "dessiner le noyau central", "check box")
    verifier(not case.getState().contains(pyatspi.STATE_CHECKED), "case décochée au départ")
    A.cliquer(case)
    verifier(A.attendre(lambda: case.getState().contains(pyatspi.STATE_CHECKED), 5), "case cochée")
    verifier(A.attendre(lambda: statut.description.endswith(DANS_NOYAU), 5),
             "ligne d'état : « %s »" % DANS_NOYAU)
    A.capture(os.path.join(CAPTURES, "noyau-1-coche.png"))

    # La croix, par le cadrage du dessin.
    pb = A.trouver(app, "Dessin de la section")
    ext = pb.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    L, H = ext.width, ext.height
    cx, cy = L // 2, H // 2
    k = min((L - 50) / 2.0, (H - 50) / 1.5)
    px, py = cx + arrondi(0.15 * k), cy - arrondi(0.1 * k)
    x0, y0 = ext.x + px, ext.y + py
    subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (L, H, ext.x, ext.y),
                    os.path.join(CAPTURES, "noyau-dessin.png")], check=True)

    # Ctrl + glisser de 60 pixels à droite et 40 vers le haut.
    dx, dy = 60, -40
    A.xdo("mousemove", "--sync", x0, y0)
    time.sleep(0.2)
    A.xdo("keydown", "ctrl")
    A.xdo("mousedown", 1)
    time.sleep(0.2)
    for i in range(1, 7):
        A.xdo("mousemove", "--sync", x0 + dx * i // 6, y0 + dy * i // 6)
        time.sleep(0.1)
    X = 0.15 + dx / k
    Y = 0.1 - dy / k
    attendu_mx, attendu_my = moment(-600 * Y), moment(600 * X)
    verifier(A.attendre(lambda: texte_champ(app, "Mx (kNm)") == attendu_mx, 5),
             "pendant le glisser, Mx = %s (lu %s)" % (attendu_mx, texte_champ(app, "Mx (kNm)")))
    verifier(texte_champ(app, "My (kNm)") == attendu_my,
             "pendant le glisser, My = %s (lu %s)" % (attendu_my, texte_champ(app, "My (kNm)")))
    A.capture(os.path.join(CAPTURES, "noyau-2-glisser.png"))
    A.xdo("mouseup", 1)
    A.xdo("keyup", "ctrl")
    time.sleep(0.5)
    verifier(A.attendre(lambda: statut.description.startswith("Solution trouvée"), 5),
             "relâché : solution trouvée")
    verifier(DANS_NOYAU not in statut.description, "charge sortie du noyau : pas de mention")
    verifier(texte_champ(app, "Mx (kNm)") == attendu_mx and texte_champ(app, "My (kNm)") == attendu_my,
             "relâché : les champs gardent les moments")
    A.capture(os.path.join(CAPTURES, "noyau-3-relache.png"))

    # Une annulation remet les deux moments.
    A.cliquer(A.trouver(app, "Annuler", "push button"))
    verifier(A.attendre(lambda: texte_champ(app, "Mx (kNm)") == "-60.00", 5), "annulé : Mx = -60.00")
    verifier(texte_champ(app, "My (kNm)") == "90.00", "annulé : My = 90.00")
    verifier(A.attendre(lambda: statut.description.endswith(DANS_NOYAU), 5),
             "annulé : la charge est de nouveau dans le noyau")
    A.capture(os.path.join(CAPTURES, "noyau-4-annule.png"))

    # Annulé, le document n'est plus modifié : il se ferme sans question.
    ESSAI.fermer(proc, fen, "annulé : fermé sans question")


if __name__ == "__main__":
    sys.exit(ESSAI.executer(principal))
