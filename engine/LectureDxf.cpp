#include "engine/LectureDxf.h"

#include "util/Nombres.h"

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <charconv>
#include <cmath>
#include <exception>
#include <sstream>
#include <utility>

namespace {

// Texte d'un fichier DXF : UTF-8 depuis AutoCAD 2007, la page de code du
// dessin (Windows-1252 le plus souvent) avant.
QString TexteDxf(const std::string& s)
{
    const QString utf8 = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    if (!utf8.contains(QChar::ReplacementCharacter))
        return utf8.trimmed();
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())).trimmed();
}

// Reçoit les entités de dxflib. Le calque, la poignée et l'axe d'extrusion
// de l'entité en cours sont relevés au passage des groupes, parce que dxflib
// n'annonce une entité qu'à l'arrivée de la suivante et ne remet pas son axe
// d'extrusion à zéro d'une entité à l'autre.
class TRecepteur : public DL_CreationAdapter {
public:
    explicit TRecepteur(TDessinDxf& d) : FDessin(d) {}

    // Entité en cours de lecture (celle dont dxflib reçoit les groupes).
    struct TCourante {
        QString Type;
        QString Poignee;
        QString Calque = QStringLiteral("0");
        double Ex = 0.0, Ey = 0.0, Ez = 1.0;
        bool DansEntites = false;
        bool Recue = false;  // dxflib l'a transmise
        int Rang = 0;
    };
    TCourante Courante;
    int NbEntites = 0;
    int IndexPolyligne = -1;

    // Toute entité de la section ENTITIES que dxflib n'a pas transmise comme
    // contour possible est comptée parmi les autres.
    void Terminer()
    {
        const TCourante& c = Courante;
        if (!c.DansEntites || c.Recue || c.Type.isEmpty())
            return;
        if (c.Type == QLatin1String("VERTEX") || c.Type == QLatin1String("SEQEND")
            || c.Type == QLatin1String("ATTRIB"))
            return;
        FDessin.Autres.push_back({c.Type, c.Calque});
        NoterCalque(c.Calque);
    }

    void Commencer(const QString& type, bool dansEntites)
    {
        Courante = TCourante{};
        Courante.Type = type;
        Courante.DansEntites = dansEntites;
        if (dansEntites && type != QLatin1String("VERTEX") && type != QLatin1String("SEQEND")
            && type != QLatin1String("ATTRIB"))
            Courante.Rang = ++NbEntites;
    }

    void addLine(const DL_LineData& d) override
    {
        if (!Recevable())
            return;
        TEntiteDxf e = Nouvelle(TEntiteDxf::Ligne);
        e.X1 = d.x1;
        e.Y1 = d.y1;
        e.X2 = d.x2;
        e.Y2 = d.y2;
        e.Miroir = false;  // une ligne est donnée dans le repère du dessin
        e.HorsPlan = false;
        Ajouter(std::move(e));
    }
    void addArc(const DL_ArcData& d) override
    {
        if (!Recevable())
            return;
        TEntiteDxf e = Nouvelle(TEntiteDxf::Arc);
        e.X1 = d.cx;
        e.Y1 = d.cy;
        e.Rayon = d.radius;
        e.Angle1 = d.angle1;
        e.Angle2 = d.angle2;
        Ajouter(std::move(e));
    }
    void addCircle(const DL_CircleData& d) override
    {
        if (!Recevable())
            return;
        TEntiteDxf e = Nouvelle(TEntiteDxf::Cercle);
        e.X1 = d.cx;
        e.Y1 = d.cy;
        e.Rayon = d.radius;
        Ajouter(std::move(e));
    }
    void addPolyline(const DL_PolylineData& d) override
    {
        if (!Recevable())
            return;
        TEntiteDxf e = Nouvelle(TEntiteDxf::Polyligne);
        e.Drapeaux = d.flags;
        e.Fermee = (d.flags & 1) != 0;
        Ajouter(std::move(e));
        IndexPolyligne = static_cast<int>(FDessin.Entites.size()) - 1;
    }
    void addVertex(const DL_VertexData& d) override
    {
        if (!Courante.DansEntites || IndexPolyligne < 0)
            return;
        FDessin.Entites[static_cast<std::size_t>(IndexPolyligne)].Sommets.push_back({d.x, d.y, d.bulge});
    }
    void setVariableInt(const std::string& cle, int valeur, int) override
    {
        if (cle == "$INSUNITS")
            FDessin.Insunits = valeur;
    }

    void NoterCalque(const QString& calque)
    {
        for (const QString& c : std::as_const(FDessin.Calques))
            if (c.compare(calque, Qt::CaseInsensitive) == 0)
                return;
        FDessin.Calques << calque;
    }

private:
    TDessinDxf& FDessin;

    // Une entité du dessin lui-même (pas d'un bloc), transmise une fois.
    bool Recevable()
    {
        if (!Courante.DansEntites || Courante.Recue)
            return false;
        Courante.Recue = true;
        IndexPolyligne = -1;
        return true;
    }

    TEntiteDxf Nouvelle(TEntiteDxf::TGenre genre) const
    {
        TEntiteDxf e;
        e.Genre = genre;
        e.Type = Courante.Type;
        e.Poignee = Courante.Poignee;
        e.Rang = Courante.Rang;
        e.Calque = Courante.Calque;
        // Axe d'extrusion : +Z ou −Z (repère miroir) ; tout autre place
        // l'entité hors du plan de la section.
        const bool axeZ = std::abs(Courante.Ex) < 1e-9 && std::abs(Courante.Ey) < 1e-9;
        e.HorsPlan = !axeZ || Courante.Ez == 0.0;
        e.Miroir = axeZ && Courante.Ez < 0.0;
        return e;
    }

    void Ajouter(TEntiteDxf e)
    {
        NoterCalque(e.Calque);
        FDessin.Entites.push_back(std::move(e));
    }
};

bool Finie(const TEntiteDxf& e)
{
    bool ok = std::isfinite(e.X1) && std::isfinite(e.Y1) && std::isfinite(e.X2) && std::isfinite(e.Y2)
              && std::isfinite(e.Rayon) && std::isfinite(e.Angle1) && std::isfinite(e.Angle2);
    for (const TSommetDxf& s : e.Sommets)
        ok = ok && std::isfinite(s.X) && std::isfinite(s.Y) && std::isfinite(s.Renflement);
    return ok;
}

} // namespace

bool LireDessinDxf(const QByteArray& octets, TDessinDxf& dessin, QString& erreur)
{
    dessin = TDessinDxf{};
    if (octets.startsWith("AutoCAD Binary DXF")) {
        erreur = QStringLiteral("DXF binaire non pris en charge : enregistrez le dessin en DXF texte (ASCII)");
        return false;
    }
    TRecepteur recepteur(dessin);
    try {
        DL_Dxf dxf;
        const std::string contenu = octets.toStdString();
        std::istringstream flux(contenu);
        // Second lecteur des mêmes lignes, au même pas que dxflib.
        std::istringstream releve(contenu);
        std::string code;
        std::string valeur;
        QString section;
        bool attendNomSection = false;
        bool vuSection = false;
        int ligne = 1;
        // Les groupes sont lus et interprétés par dxflib, un à la fois ; le
        // relevé lit le même groupe pour noter le type, le calque, la poignée
        // et l'axe d'extrusion de chaque entité.
        while (DL_Dxf::getStrippedLine(code, DL_DXF_MAXLINE, releve)
               && DL_Dxf::getStrippedLine(valeur, DL_DXF_MAXLINE, releve, false)) {
            int groupe = 0;
            const auto [fin, ec] = std::from_chars(code.data(), code.data() + code.size(), groupe);
            if (ec != std::errc() || fin != code.data() + code.size()) {
                erreur = QStringLiteral("ce n'est pas un fichier DXF texte lisible (ligne %1 : « %2 » "
                                        "n'est pas un code de groupe)")
                             .arg(ligne)
                             .arg(TexteDxf(code).left(40));
                return false;
            }
            ligne += 2;
            if (groupe == 0) {
                dxf.readDxfGroups(flux, &recepteur);
                recepteur.Terminer();
                const QString type = TexteDxf(valeur).toUpper();
                if (type == QLatin1String("SECTION")) {
                    attendNomSection = true;
                    vuSection = true;
                } else if (type == QLatin1String("ENDSEC")) {
                    section.clear();
                }
                const bool structure = type == QLatin1String("SECTION") || type == QLatin1String("ENDSEC")
                                       || type == QLatin1String("EOF");
                recepteur.Commencer(structure ? QString() : type,
                                    !structure && section == QLatin1String("ENTITIES"));
                if (type == QLatin1String("EOF"))
                    break;
                continue;
            }
            if (groupe == 2 && attendNomSection) {
                section = TexteDxf(valeur).toUpper();
                attendNomSection = false;
            }
            TRecepteur::TCourante& c = recepteur.Courante;
            double v = 0.0;
            if (groupe == 5)
                c.Poignee = TexteDxf(valeur).toUpper();
            else if (groupe == 8)
                c.Calque = TexteDxf(valeur);
            else if (groupe == 210 && LireReel(TexteDxf(valeur), v))
                c.Ex = v;
            else if (groupe == 220 && LireReel(TexteDxf(valeur), v))
                c.Ey = v;
            else if (groupe == 230 && LireReel(TexteDxf(valeur), v))
                c.Ez = v;
            dxf.readDxfGroups(flux, &recepteur);
        }
        // Dernière entité d'un fichier tronqué (sans ENDSEC) : dxflib ne la
        // transmettra plus.
        recepteur.Terminer();
        if (!vuSection) {
            erreur = QStringLiteral("ce n'est pas un fichier DXF texte lisible (aucune section)");
            return false;
        }
    } catch (const std::exception& e) {
        erreur = QStringLiteral("lecture du DXF impossible : %1").arg(QString::fromLocal8Bit(e.what()));
        return false;
    } catch (...) {
        erreur = QStringLiteral("lecture du DXF impossible");
        return false;
    }
    for (const TEntiteDxf& e : dessin.Entites) {
        if (!Finie(e)) {
            erreur = QStringLiteral("coordonnée illisible ou hors limites dans l'entité %1").arg(e.Type);
            return false;
        }
    }
    return true;
}
