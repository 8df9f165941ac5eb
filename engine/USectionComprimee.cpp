#include "engine/USectionComprimee.h"

#include "util/Erreurs.h"
#include "util/Nombres.h"

#include <QStringView>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double PlusGrandReel = std::numeric_limits<double>::max();

QStringView SansBlancsEnTete(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i].unicode() <= 32)
        ++i;
    return s.sliced(i);
}

// Un jeton illisible vaut 0 : le texte des contours n'est jamais refusé ;
// lu est faux pour lui.
double LireCoordonnee(QStringView jeton, bool& lu)
{
    double v = 0.0;
    // fromRawData ne copie pas : la lecture de chaque jeton reste sans
    // allocation, ce qui compte pour les sections de millions de points.
    lu = LireReel(QString::fromRawData(jeton.data(), jeton.size()), v);
    return lu ? v : 0.0;
}

// Début de ligne égal au mot, les minuscules a-z valant leurs majuscules.
bool CommenceParMot(QStringView L, QStringView mot)
{
    if (L.size() < mot.size())
        return false;
    for (qsizetype i = 0; i < mot.size(); ++i) {
        char16_t c = L[i].unicode();
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - (u'a' - u'A'));
        if (c != mot[i].unicode())
            return false;
    }
    return true;
}

// Avec une tolérance nulle, seuls des points identiques sont confondus : la
// fermeture d'un contour ne se répète pas.
bool Confondus(const TV2R& p, const TV2R& q, double tolerance)
{
    const double dx = std::fabs(p.X - q.X), dy = std::fabs(p.Y - q.Y);
    return (dx < tolerance || dx == 0) && (dy < tolerance || dy == 0);
}

TV2R PointVerifie(double x, double y)
{
    return TV2R(VerifierReel(x), VerifierReel(y));
}

} // namespace

void TContours::Clear()
{
    ctrs.clear();
}

void TContours::LoadFromString(const QString& txt)
{
    Clear();
    ErreurTexte = TErreurTexteContours{};
    XYmin = TV2R(PlusGrandReel, PlusGrandReel);
    XYmax = TV2R(-PlusGrandReel, -PlusGrandReel);

    const QStringView texte(txt);
    const qsizetype n = texte.size();
    qsizetype debut = 0;
    int numeroLigne = 0;
    while (debut < n) {
        ++numeroLigne;
        // Seule la paire CR LF termine une ligne ; un LF isolé reste dedans.
        qsizetype fin = debut;
        for (;;) {
            fin = texte.indexOf(u'\r', fin);
            if (fin < 0 || (fin + 1 < n && texte[fin + 1] == u'\n'))
                break;
            ++fin;
        }
        const qsizetype suivant = fin < 0 ? n : fin + 2;
        if (fin < 0)
            fin = n;
        QStringView L = SansBlancsEnTete(texte.sliced(debut, fin - debut));
        debut = suivant;

        if (L.isEmpty() || L[0] == u';')
            continue;
        if (CommenceParMot(L, u"PLEIN")) {
            ctrs.emplace_back();
            continue;
        }
        if (CommenceParMot(L, u"VIDE")) {
            ctrs.emplace_back().ContourVide = true;
            continue;
        }

        if (ctrs.empty())
            ctrs.emplace_back();

        // Seul l'espace sépare les jetons : ni la tabulation ni la virgule.
        qsizetype espace = L.indexOf(u' ');
        const QStringView jetonX = espace < 0 ? L : L.first(espace);
        L = espace < 0 ? QStringView() : SansBlancsEnTete(L.sliced(espace + 1));
        bool xLu = false;
        const double X = LireCoordonnee(jetonX, xLu);
        XYmin.X = std::min(XYmin.X, X);
        XYmax.X = std::max(XYmax.X, X);

        // Un espace est inséré devant le premier « ; » : « 2.5;pied » se lit
        // Y = 2.5 et commentaire « ;pied ». L'insertion est faite sans copier
        // la ligne, en découpant autour de la position du « ; ».
        const qsizetype pointVirgule = L.indexOf(u';');
        espace = L.indexOf(u' ');
        QStringView jetonY;
        QString comment;
        if (pointVirgule >= 0 && (espace < 0 || pointVirgule < espace)) {
            // L'espace inséré est le premier : le commentaire part du « ; ».
            jetonY = L.first(pointVirgule);
            comment = L.sliced(pointVirgule).toString();
        } else if (espace >= 0) {
            jetonY = L.first(espace);
            if (pointVirgule >= 0) {
                const QStringView avant =
                    SansBlancsEnTete(L.sliced(espace + 1, pointVirgule - espace - 1));
                if (avant.isEmpty()) {
                    comment = L.sliced(pointVirgule).toString();
                } else {
                    comment.reserve(avant.size() + 1 + L.size() - pointVirgule);
                    comment.append(avant).append(u' ').append(L.sliced(pointVirgule));
                }
            } else {
                comment = SansBlancsEnTete(L.sliced(espace + 1)).toString();
            }
        } else {
            jetonY = L;
        }
        bool yLu = false;
        const double Y = LireCoordonnee(jetonY, yLu);
        XYmin.Y = std::min(XYmin.Y, Y);
        XYmax.Y = std::max(XYmax.Y, Y);
        if ((!xLu || !yLu) && !ErreurTexte.Existe()) {
            ErreurTexte.ligne = numeroLigne;
            ErreurTexte.jetonX = jetonX.trimmed().toString();
            ErreurTexte.jeton = !xLu ? ErreurTexte.jetonX : jetonY.trimmed().toString();
        }

        ctrs.back().pts.push_back(TPointContour{TV2R(X, Y), std::move(comment), numeroLigne});
    }
}

QString TContours::CooToString() const
{
    return CooToString(QStringLiteral("PLEIN"), QStringLiteral("VIDE"));
}

QString TContours::CooToString(const QString& plein, const QString& vide) const
{
    QString t;
    for (std::size_t i = 0; i < ctrs.size(); ++i) {
        const TContour& ctr = ctrs[i];
        // Le premier contour est plein par convention : pas de mot-clé.
        if (i > 0)
            t += (ctr.ContourVide ? vide : plein) + QStringLiteral("\r\n");
        for (const TPointContour& p : ctr.pts) {
            t += QString::asprintf("%7.3f %7.3f ", p.copt.X, p.copt.Y);
            t += p.comment;
            t += QStringLiteral("\r\n");
        }
    }
    return t;
}

QString TContours::SaveToString() const
{
    return QStringLiteral(
               ";un commentaire commence avec un ; en tout point\r\n"
               ";la description peut contenir plusieurs contours décrivant des parties pleines "
               "et des parties vides\r\n"
               ";sauf pour le premier, qui est plein, chaque contour commence par une ligne le "
               "mot PLEIN ou le mot VIDE\r\n"
               ";les intersections de contours ne sont pas gérées\r\n"
               ";une ligne de contour décrit un point du contour et contient la coordonnée X "
               "puis la coordonnée Y, séparateur espace(s)\r\n")
           + CooToString();
}

bool TContours::CarMecaContoursComprimes(const TDroite2D& axeneutre, const Txy& coctrpress,
                                         double tolerance)
{
    cm = TCarMeca{};
    // Un axe sans direction est une faute de l'appelant : levée telle quelle.
    AxN.InitDrt(axeneutre.a, axeneutre.b, axeneutre.c);

    std::size_t i = 0;
    try {
        const TV2R ref = AxN.VersLocal(coctrpress);
        // Demi-tour du repère : l'orientation des polygones est conservée et
        // le côté du point de référence devient celui des v positifs.
        if (ref.Y < 0)
            PreMultiplier(AxN.mcb, TV2x2R{-1.0, 0.0, 0.0, -1.0});
        for (; i < ctrs.size(); ++i)
            DecouperContour(ctrs[i], tolerance);
    } catch (const EErrArithmetique&) {
        // Échec du calcul (coordonnées démesurées) : rien n'est signalé
        // ailleurs, mais le résultat ne doit pas passer pour une zone
        // comprimée valable, ni laisser des polylignes d'un autre axe ou à
        // moitié découpées à côté de celles de cet axe.
        for (; i < ctrs.size(); ++i)
            ctrs[i].ptspos.clear();
        return false;
    }
    return cm.sx > 0;
}

void TContours::DecouperContour(TContour& ctr, double tolerance)
{
    aryTV2R& liste = ctr.ptspos;
    liste.clear();
    const std::size_t n = ctr.pts.size();
    if (n == 0)
        return;
    // Au plus 2n + 1 points : la capacité réservée à la première découpe
    // sert à toutes les itérations suivantes sans nouvelle allocation.
    if (liste.capacity() < 2 * n + 1)
        liste.reserve(2 * n + 1);

    const TV2x2R m = AxN.mcb;
    const TV2R o = AxN.Ori;
    const auto local = [&m, &o](const TV2R& p) {
        const double dx = p.X - o.X;
        const double dy = p.Y - o.Y;
        return PointVerifie(m.M11 * dx + m.M12 * dy, m.M21 * dx + m.M22 * dy);
    };

    // Les points sont passés au repère local au fil des arêtes : (u, v) =
    // (X, Y) de TV2R, v étant la distance signée à l'axe.
    const TV2R Q0 = local(ctr.pts[0].copt);
    TV2R Qk = Q0;
    for (std::size_t k = 0; k < n; ++k) {
        const TV2R Qk1 = k + 1 < n ? local(ctr.pts[k + 1].copt) : Q0;
        TV2R P = Qk;
        TV2R R = Qk1;
        Qk = Qk1;
        if (P.Y < 0 && R.Y < 0)
            continue;
        bool entrant = false;
        if (P.Y < 0) {
            P = PointVerifie(P.X + (0 - P.Y) * (R.X - P.X) / (R.Y - P.Y), 0.0);
            entrant = true;
        } else if (R.Y < 0) {
            R = PointVerifie(P.X + (0 - P.Y) * (R.X - P.X) / (R.Y - P.Y), 0.0);
        }
        if (liste.empty() || entrant)
            liste.push_back(P);
        if (!Confondus(R, liste.back(), tolerance))
            liste.push_back(R);
    }
    if (liste.empty())
        return;
    if (!Confondus(liste.back(), liste.front(), tolerance))
        liste.push_back(liste.front());

    // Retour au repère global sur place, et intégration de chaque arête dès
    // que ses deux extrémités sont globales.
    for (std::size_t j = 0; j < liste.size(); ++j) {
        const TV2R L = liste[j];
        liste[j] = PointVerifie(m.M11 * L.X + m.M21 * L.Y + o.X, m.M12 * L.X + m.M22 * L.Y + o.Y);
        if (j > 0)
            AjouterSegmentCarMeca(cm, liste[j - 1], liste[j], ctr.ContourVide);
    }
}

void TContours::CalculerContraintes()
{
    ctrmax = 0.0;
    const TDroite2D d = AxN.drt;
    try {
        for (TContour& ctr : ctrs) {
            ctr.contraintes.clear();
            if (ctr.ptspos.empty())
                continue;
            const std::size_t m = ctr.ptspos.size();
            ctr.contraintes.reserve(m - 1);
            for (std::size_t j = 0; j + 1 < m; ++j) {
                const TV2R& p = ctr.ptspos[j];
                const double s = VerifierReel((d.a * p.X + d.b * p.Y + d.c) / 1000.0);
                ctr.contraintes.push_back(s);
                if (s > ctrmax)
                    ctrmax = s;
            }
        }
    } catch (const EErrArithmetique&) {
        // Pas de tableau à moitié rempli derrière l'erreur.
        for (TContour& ctr : ctrs)
            ctr.contraintes.clear();
        ctrmax = 0.0;
        throw;
    }
}

QString TContours::ListeContraintes() const
{
    return ListeContraintes(QStringLiteral("        X              Y           contrainte (MPa)"));
}

QString TContours::ListeContraintes(const QString& entete) const
{
    QString t = entete + QStringLiteral("\r\n");
    for (const TContour& ctr : ctrs) {
        // Les contraintes d'un calcul antérieur peuvent survivre à une
        // découpe qui a raccourci ptspos : on ne lit jamais au-delà.
        const std::size_t nb = std::min(ctr.contraintes.size(), ctr.ptspos.size());
        // Une ligne de 47 caractères par sommet ; « %10.3f » écrit sans
        // passer par asprintf, qui coûtait la moitié d'un grand calcul.
        t.reserve(t.size() + static_cast<qsizetype>(nb) * 48);
        for (std::size_t j = 0; j < nb; ++j) {
            t += QLatin1StringView("   ");
            AjouterReelFixe(t, ctr.ptspos[j].X, 10, 3);
            t += QLatin1StringView("     ");
            AjouterReelFixe(t, ctr.ptspos[j].Y, 10, 3);
            t += QLatin1StringView("     ");
            AjouterReelFixe(t, ctr.contraintes[j], 10, 3);
            t += QLatin1StringView("\r\n");
        }
    }
    return t;
}
