#pragma once
// Petits dessins DXF écrits par les tests eux-mêmes : le texte des groupes
// (code, valeur) d'un en-tête facultatif et de la section ENTITIES, avec les
// poignées et les calques voulus.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <initializer_list>

struct TSommetTest {
    double x, y;
    double renflement = 0.0;
};

class TDessinDxfTest {
public:
    // insunits < 0 : pas d'en-tête du tout (dessin sans unité).
    explicit TDessinDxfTest(int insunits = 4)
    {
        if (insunits >= 0) {
            Section("HEADER");
            G(9, "$ACADVER");
            G(1, "AC1015");
            G(9, "$INSUNITS");
            G(70, QString::number(insunits));
            G(0, "ENDSEC");
        }
        Section("ENTITIES");
    }

    TDessinDxfTest& Polyligne(const char* poignee, const char* calque, std::initializer_list<TSommetTest> sommets,
                              bool fermee = true)
    {
        Entite("LWPOLYLINE", poignee, calque);
        G(90, QString::number(sommets.size()));
        G(70, fermee ? "1" : "0");
        for (const TSommetTest& s : sommets) {
            G(10, N(s.x));
            G(20, N(s.y));
            if (s.renflement != 0.0)
                G(42, N(s.renflement));
        }
        return *this;
    }
    // Polyligne à l'ancienne (POLYLINE, VERTEX…, SEQEND).
    TDessinDxfTest& AnciennePolyligne(const char* poignee, const char* calque,
                                      std::initializer_list<TSommetTest> sommets, int drapeaux = 1)
    {
        Entite("POLYLINE", poignee, calque);
        G(66, "1");
        G(10, "0");
        G(20, "0");
        G(30, "0");
        G(70, QString::number(drapeaux));
        for (const TSommetTest& s : sommets) {
            G(0, "VERTEX");
            G(8, calque);
            G(10, N(s.x));
            G(20, N(s.y));
            G(30, "0");
            if (s.renflement != 0.0)
                G(42, N(s.renflement));
        }
        G(0, "SEQEND");
        G(8, calque);
        return *this;
    }
    TDessinDxfTest& Ligne(const char* poignee, const char* calque, double x1, double y1, double x2, double y2)
    {
        Entite("LINE", poignee, calque);
        G(10, N(x1));
        G(20, N(y1));
        G(30, "0");
        G(11, N(x2));
        G(21, N(y2));
        G(31, "0");
        return *this;
    }
    // Arc dans le sens trigonométrique de a1 à a2 (degrés) ; extrusion −Z
    // avec miroir : coordonnées dans le repère dont l'axe X est inversé.
    TDessinDxfTest& Arc(const char* poignee, const char* calque, double cx, double cy, double r, double a1,
                        double a2, bool miroir = false)
    {
        Entite("ARC", poignee, calque);
        G(10, N(cx));
        G(20, N(cy));
        G(30, "0");
        G(40, N(r));
        if (miroir) {
            G(210, "0");
            G(220, "0");
            G(230, "-1");
        }
        G(50, N(a1));
        G(51, N(a2));
        return *this;
    }
    TDessinDxfTest& Cercle(const char* poignee, const char* calque, double cx, double cy, double r)
    {
        Entite("CIRCLE", poignee, calque);
        G(10, N(cx));
        G(20, N(cy));
        G(30, "0");
        G(40, N(r));
        return *this;
    }
    // Entité d'un autre type (TEXT, SPLINE…), réduite à son calque.
    TDessinDxfTest& Autre(const char* type, const char* poignee, const char* calque)
    {
        Entite(type, poignee, calque);
        return *this;
    }

    QByteArray Octets() const { return FTexte + "0\nENDSEC\n0\nEOF\n"; }
    bool Ecrire(const QString& chemin) const
    {
        QFile f(chemin);
        return f.open(QIODevice::WriteOnly) && f.write(Octets()) == Octets().size();
    }

private:
    QByteArray FTexte;
    static QString N(double v) { return QString::number(v, 'g', 17); }
    void G(int code, const QString& valeur)
    {
        FTexte += QByteArray::number(code) + '\n' + valeur.toUtf8() + '\n';
    }
    void Section(const char* nom)
    {
        G(0, "SECTION");
        G(2, nom);
    }
    void Entite(const char* type, const char* poignee, const char* calque)
    {
        G(0, type);
        if (*poignee)
            G(5, poignee);
        G(8, calque);
    }
};
