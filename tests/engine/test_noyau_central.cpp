// Noyau central : formes fermées (rectangle, cercle, couronne), sens des
// sommets, indépendance vis-à-vis de l'origine, et sections sans noyau.
#include "engine/UNoyauCentral.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Polygone régulier de n côtés, sens horaire, centré en (cx, cy).
QString Cercle(double R, int n, double cx = 0, double cy = 0)
{
    QString t;
    for (int i = 0; i < n; ++i) {
        const double a = -2 * std::numbers::pi * i / n;
        t += QString::number(cx + R * std::cos(a), 'g', 17) + QLatin1Char(' ')
             + QString::number(cy + R * std::sin(a), 'g', 17) + QStringLiteral("\r\n");
    }
    return t;
}

QString Rectangle(double x0, double y0, double B, double L)
{
    return QStringLiteral("%1 %2\r\n%1 %4\r\n%3 %4\r\n%3 %2\r\n")
        .arg(x0, 0, 'g', 17)
        .arg(y0, 0, 'g', 17)
        .arg(x0 + B, 0, 'g', 17)
        .arg(y0 + L, 0, 'g', 17);
}

TNoyauCentral Noyau(const QString& texte)
{
    TContours c;
    c.LoadFromString(texte);
    return TNoyauCentral::Calculer(c);
}

double Aire(const aryTV2R& p)
{
    double s = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const TV2R& a = p[i];
        const TV2R& b = p[(i + 1) % p.size()];
        s += a.X * b.Y - b.X * a.Y;
    }
    return s / 2; // positive dans le sens trigonométrique
}

bool Convexe(const aryTV2R& p)
{
    for (std::size_t i = 0; i < p.size(); ++i) {
        const TV2R& a = p[i];
        const TV2R& b = p[(i + 1) % p.size()];
        const TV2R& c = p[(i + 2) % p.size()];
        if ((b.X - a.X) * (c.Y - b.Y) - (b.Y - a.Y) * (c.X - b.X) > 1e-12)
            return false; // tour à gauche dans un polygone horaire
    }
    return true;
}

// Le losange de demi-diagonales B/6 et L/6, centré au centre du rectangle,
// quel que soit l'endroit du rectangle par rapport à l'origine.
TEST(NoyauCentral, RectangleLosange)
{
    struct Cas {
        double x0, y0, B, L;
    };
    for (const Cas& k : {Cas{-1, -0.75, 2, 1.5}, Cas{0, 0, 0.3, 4}, Cas{1000, -2500, 6, 0.6},
                         Cas{-0.5, -0.5, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << k.x0 << " " << k.y0 << " " << k.B << "x" << k.L);
        const TNoyauCentral n = Noyau(Rectangle(k.x0, k.y0, k.B, k.L));
        ASSERT_TRUE(n.Valide) << n.Statut.toStdString();
        ASSERT_EQ(n.sommets.size(), 4u);
        const double cx = k.x0 + k.B / 2, cy = k.y0 + k.L / 2;
        const double tol = 1e-9 * std::max(k.B, k.L);
        EXPECT_NEAR(n.centre.X, cx, tol);
        EXPECT_NEAR(n.centre.Y, cy, tol);
        for (const TV2R& s : n.sommets) {
            const double dx = std::fabs(s.X - cx), dy = std::fabs(s.Y - cy);
            // Chaque sommet sur un axe de symétrie, à B/6 ou L/6 du centre.
            const bool surX = dy < tol && std::fabs(dx - k.B / 6) < tol;
            const bool surY = dx < tol && std::fabs(dy - k.L / 6) < tol;
            EXPECT_TRUE(surX || surY) << s.X << " " << s.Y;
        }
        EXPECT_LT(Aire(n.sommets), 0) << "sens horaire";
        EXPECT_NEAR(-Aire(n.sommets), 2 * (k.B / 6) * (k.L / 6), 1e-9 * k.B * k.L);
        // Les sommets sont sur le bord, le centre dedans, un point au-delà
        // d'un sommet dehors.
        for (const TV2R& s : n.sommets) {
            EXPECT_NEAR(n.RapportContrainteMin(s), 0.0, 1e-9);
            EXPECT_TRUE(n.Contient(s));
            EXPECT_FALSE(n.Contient(TV2R(cx + 1.01 * (s.X - cx), cy + 1.01 * (s.Y - cy))));
        }
        EXPECT_DOUBLE_EQ(n.RapportContrainteMin(n.centre), 1.0);
    }
}

// Cercle de rayon R (720 côtés) : un quasi-cercle de rayon R/4 ; couronne
// R, r : (R² + r²)/(4R). L'écart permis est celui du polygone au cercle.
TEST(NoyauCentral, CercleEtCouronne)
{
    struct Cas {
        double R, r;
    };
    for (const Cas& k : {Cas{1, 0}, Cas{2.5, 0}, Cas{1, 0.6}, Cas{3, 2.9}}) {
        SCOPED_TRACE(testing::Message() << "R=" << k.R << " r=" << k.r);
        QString texte = Cercle(k.R, 720, 5, -3);
        if (k.r > 0)
            texte += QStringLiteral("VIDE\r\n") + Cercle(k.r, 720, 5, -3);
        const TNoyauCentral n = Noyau(texte);
        ASSERT_TRUE(n.Valide) << n.Statut.toStdString();
        EXPECT_EQ(n.sommets.size(), 720u);
        const double attendu = (k.R * k.R + k.r * k.r) / (4 * k.R);
        // 1 − cos(π/720) ≈ 1e-5 : écart relatif du polygone au cercle.
        const double tol = 2e-5 * attendu;
        double rmin = 1e300, rmax = 0;
        for (const TV2R& s : n.sommets) {
            const double d = std::hypot(s.X - 5, s.Y + 3);
            rmin = std::min(rmin, d);
            rmax = std::max(rmax, d);
        }
        EXPECT_NEAR(rmin, attendu, tol);
        EXPECT_NEAR(rmax, attendu, tol);
        EXPECT_LT(Aire(n.sommets), 0);
        EXPECT_TRUE(Convexe(n.sommets));
    }
}

// L, T et section évidée : le noyau est convexe, horaire, contient le
// centre de gravité, et chaque sommet annule la contrainte élastique d'un
// sommet de l'enveloppe (celui qui touche l'axe neutre).
TEST(NoyauCentral, SectionsQuelconques)
{
    const char* textes[] = {
        "0 0\r\n0 3\r\n1 3\r\n1 1\r\n3 1\r\n3 0",
        "-3 -1\r\n-3 0\r\n-0.5 0\r\n-0.5 4\r\n0.5 4\r\n0.5 0\r\n3 0\r\n3 -1",
        "0 0\r\n0 4\r\n4 4\r\n4 0\r\nVIDE\r\n1 1\r\n1 3\r\n3 3\r\n3 1",
        // Points alignés et doublon : ils ne font pas de sommet de plus.
        "0 0\r\n0 1\r\n0 2\r\n2 2\r\n2 2\r\n2 0\r\n1 0",
    };
    const std::size_t sommetsAttendus[] = {5, 6, 4, 4};
    for (std::size_t i = 0; i < std::size(textes); ++i) {
        SCOPED_TRACE(textes[i]);
        const TNoyauCentral n = Noyau(QString::fromLatin1(textes[i]));
        ASSERT_TRUE(n.Valide) << n.Statut.toStdString();
        EXPECT_EQ(n.sommets.size(), sommetsAttendus[i]);
        EXPECT_EQ(n.enveloppe.size(), n.sommets.size());
        EXPECT_LT(Aire(n.sommets), 0);
        EXPECT_TRUE(Convexe(n.sommets));
        EXPECT_TRUE(n.Contient(n.centre));
        for (const TV2R& s : n.sommets)
            EXPECT_NEAR(n.RapportContrainteMin(s), 0.0, 1e-9);
    }
}

// Le même noyau, translaté, loin de l'origine : les moments centraux ne
// perdent pas leurs chiffres.
TEST(NoyauCentral, LoinDeLOrigine)
{
    const QString T = QStringLiteral("-3 -1\r\n-3 0\r\n-0.5 0\r\n-0.5 4\r\n0.5 4\r\n0.5 0\r\n3 0\r\n3 -1");
    const TNoyauCentral pres = Noyau(T);
    TContours c;
    c.LoadFromString(T);
    for (TContour& ctr : c.ctrs)
        for (TPointContour& p : ctr.pts)
            p.copt = p.copt + TV2R(1e6, -3e6);
    const TNoyauCentral loin = TNoyauCentral::Calculer(c);
    ASSERT_TRUE(loin.Valide);
    ASSERT_EQ(loin.sommets.size(), pres.sommets.size());
    for (std::size_t i = 0; i < pres.sommets.size(); ++i) {
        EXPECT_NEAR(loin.sommets[i].X - 1e6, pres.sommets[i].X, 1e-7);
        EXPECT_NEAR(loin.sommets[i].Y + 3e6, pres.sommets[i].Y, 1e-7);
    }
}

// Sans noyau : un statut en français, aucune exception, rien de contenu.
TEST(NoyauCentral, SectionsSansNoyau)
{
    struct Cas {
        const char* texte;
        const char* motif;
    };
    const Cas cas[] = {
        {"", "aucun contour"},
        {"; rien que des commentaires\r\n", "aucun contour"},
        {"VIDE\r\n0 0\r\n0 1\r\n1 1\r\n1 0", "aucun contour"},
        {"0 0\r\n1 1", "aucun contour"},
        {"0 0\r\n1 0\r\n1 1\r\n0 1", "sens inverse"},   // trigonométrique
        {"0 0\r\n1 1\r\n2 2\r\n3 3", "aire"},           // points alignés
        {"0 0\r\n0 1\r\n1 1\r\n1 0\r\nVIDE\r\n0 0\r\n0 1\r\n1 1\r\n1 0", "aire"},
        {"0 0\r\n0 1e200\r\n1e200 1e200\r\n1e200 0", "inertie"},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.texte);
        TNoyauCentral n;
        ASSERT_NO_THROW(n = Noyau(QString::fromLatin1(k.texte)));
        EXPECT_FALSE(n.Valide);
        EXPECT_TRUE(n.sommets.empty());
        EXPECT_TRUE(n.Statut.startsWith(QStringLiteral("pas de noyau central : ")));
        EXPECT_TRUE(n.Statut.contains(QString::fromUtf8(k.motif))) << n.Statut.toStdString();
        EXPECT_FALSE(n.Contient(TV2R(0.5, 0.5)));
    }
}

} // namespace
