#!/usr/bin/env python3
"""Écrit examples/semelle_evidee.dxf, le dessin DXF d'exemple de l'import de
contours : une semelle de 2.40 m x 1.80 m en mm, un angle arrondi (R 300), un
fourreau de 300 mm de diamètre et une gaine de 400 x 200 mm faite de quatre
lignes, sur le calque FONDATION ; une cote et un texte sur le calque COTES.

Usage : scripts/exemple_dxf.py [FICHIER]   (défaut : examples/semelle_evidee.dxf)
"""
import math
import os
import sys

RACINE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

groupes = []
poignee = [0x20]


def g(code, valeur):
    groupes.append("%3d\n%s\n" % (code, valeur))


def n(v):
    return repr(float(v)).rstrip("0").rstrip(".") if "e" not in repr(float(v)) else repr(float(v))


def entite(type_, calque):
    g(0, type_)
    g(5, "%X" % poignee[0])
    poignee[0] += 1
    g(8, calque)


def polyligne(calque, sommets):
    entite("LWPOLYLINE", calque)
    g(100, "AcDbEntity")
    g(100, "AcDbPolyline")
    g(90, len(sommets))
    g(70, 1)
    for x, y, renflement in sommets:
        g(10, n(x))
        g(20, n(y))
        if renflement:
            g(42, n(renflement))


def ligne(calque, x1, y1, x2, y2):
    entite("LINE", calque)
    g(10, n(x1)), g(20, n(y1)), g(30, 0)
    g(11, n(x2)), g(21, n(y2)), g(31, 0)


def cercle(calque, cx, cy, r):
    entite("CIRCLE", calque)
    g(10, n(cx)), g(20, n(cy)), g(30, 0), g(40, n(r))


def texte(calque, x, y, hauteur, t):
    entite("TEXT", calque)
    g(10, n(x)), g(20, n(y)), g(30, 0), g(40, n(hauteur)), g(1, t)


def principal():
    chemin = sys.argv[1] if len(sys.argv) > 1 else os.path.join(RACINE, "examples", "semelle_evidee.dxf")
    g(0, "SECTION"), g(2, "HEADER")
    g(9, "$ACADVER"), g(1, "AC1015")
    g(9, "$INSUNITS"), g(70, 4)
    g(0, "ENDSEC")
    g(0, "SECTION"), g(2, "TABLES")
    g(0, "TABLE"), g(2, "LAYER"), g(70, 2)
    for nom, couleur in (("FONDATION", 7), ("COTES", 3)):
        g(0, "LAYER"), g(2, nom), g(70, 0), g(62, couleur), g(6, "CONTINUOUS")
    g(0, "ENDTAB")
    g(0, "ENDSEC")
    g(0, "SECTION"), g(2, "ENTITIES")
    # Plein, dessiné dans le sens trigonométrique ; quart de cercle de
    # rayon 300 à l'angle nord-est (renflement tan(90°/4)).
    polyligne("FONDATION", [(0, 0, 0), (2400, 0, 0), (2400, 1500, math.tan(math.radians(22.5))),
                            (2100, 1800, 0), (0, 1800, 0)])
    cercle("FONDATION", 600, 900, 150)
    # Gaine : quatre lignes, dans l'ordre où on les trace à la main.
    ligne("FONDATION", 1500, 300, 1900, 300)
    ligne("FONDATION", 1900, 500, 1500, 500)
    ligne("FONDATION", 1900, 300, 1900, 500)
    ligne("FONDATION", 1500, 500, 1500, 300)
    ligne("COTES", 0, -300, 2400, -300)
    texte("COTES", 900, -250, 100, "2400")
    g(0, "ENDSEC")
    g(0, "EOF")
    with open(chemin, "w", newline="\r\n") as f:
        f.write("".join(groupes))
    print(chemin)


if __name__ == "__main__":
    principal()
