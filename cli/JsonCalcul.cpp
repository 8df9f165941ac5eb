/*
 * Assembles the JSON object for one calculation from the application record and the status line
 * given by the caller. It reads the contours and their stresses, the mechanical characteristics
 * and both axes straight from the record. It computes the central kernel from the contours alone
 * and tests whether the load point lies inside it. It takes the compressed area, its share, the
 * eccentricities and the most compressed point from the solution summary, and writes them as null
 * when there is no solution or no defined eccentricity.
 */
#include "cli/JsonCalcul.h"

#include "calc/USynthese.h"
#include "engine/UNoyauCentral.h"

#include <QJsonArray>

#include <cmath>

namespace {

// A line becomes its three equation coefficients a, b and c, written under keys of the same names.
QJsonObject JsonDroite(const TDroite2D& d)
{
    return QJsonObject{{QStringLiteral("a"), d.a}, {QStringLiteral("b"), d.b},
                       {QStringLiteral("c"), d.c}};
}

} // namespace

QJsonObject JsonCalcul(const TDonneesAppli& DA, const QString& statut)
{
    // These short aliases only shorten the reads below; nothing in the record is changed.
    const TData& d = DA.Data;
    const TContours& c = d.contours;
    const TCarMeca& cm = c.cm;
    QJsonArray contours;
    // Each contour is written in the order of c.ctrs, with its points as [X, Y] pairs and its
    // stresses in their stored order, so a consumer can pair them by index.
    for (const TContour& ctr : c.ctrs) {
        QJsonArray ptspos;
        for (const TV2R& p : ctr.ptspos)
            ptspos.append(QJsonArray{p.X, p.Y});
        QJsonArray contraintes;
        for (const double s : ctr.contraintes)
            contraintes.append(s);
        contours.append(QJsonObject{{QStringLiteral("vide"), ctr.ContourVide},
                                    {QStringLiteral("ptspos"), ptspos},
                                    {QStringLiteral("contraintes"), contraintes}});
    }
    // Noyau central de la section entière, indépendant de la charge ; la
    // charge y est quand elle laisse toute la section comprimée.
    const TNoyauCentral n = TNoyauCentral::Calculer(c);
    // An empty vertex list gives an empty array; the reason for the missing kernel is then in
    // noyau_statut.
    QJsonArray noyau;
    for (const TV2R& p : n.sommets)
        noyau.append(QJsonArray{p.X, p.Y});
    // Sous N <= 0 il n'y a pas de compression : la charge n'est dans aucun
    // noyau.
    const bool dansNoyau = d.TN > 0.0 && std::isfinite(d.TMy / d.TN) && std::isfinite(d.TMx / d.TN)
                           && n.Contient(TV2R(d.TMy / d.TN, -d.TMx / d.TN));
    // Synthèse de la solution : sans solution, ses grandeurs sont null.
    const TSyntheseCalcul s = SyntheseCalcul(DA);
    // If s.resolu is false, for example when the iteration found no solution, aire_comprimee,
    // part_comprimee and point_ctrmax all become JSON null instead of stale numbers.
    auto siResolu = [&s](const QJsonValue& v) { return s.resolu ? v : QJsonValue(); };
    // This is kept separate from siResolu because the eccentricity depends only on N: with N = 0,
    // ex and ey are null even when other quantities exist.
    auto siExc = [&s](double v) { return s.exc_definie ? QJsonValue(v) : QJsonValue(); };
    // QJsonObject keeps its keys sorted, so the written JSON lists them alphabetically, not in the
    // order given here.
    return QJsonObject{
        {QStringLiteral("statut"), statut},
        {QStringLiteral("section_ok"), d.section_ok},
        {QStringLiteral("exc_ok"), d.exc_ok},
        {QStringLiteral("exc_x"), d.exc_x},
        {QStringLiteral("exc_y"), d.exc_y},
        {QStringLiteral("calcul_ok"), d.calcul_ok},
        {QStringLiteral("nbiter"), d.nbiter},
        {QStringLiteral("methode"), d.methode == TMethodeRecherche::Newton ? QStringLiteral("newton")
                                                                          : QStringLiteral("moyenne")},
        {QStringLiteral("pas_newton"), d.pas_newton},
        {QStringLiteral("axe"), JsonDroite(d.axe)},
        {QStringLiteral("axe_contraintes"), JsonDroite(c.AxN.drt)},
        {QStringLiteral("cm"), QJsonObject{{QStringLiteral("sxy"), cm.sxy},
                                           {QStringLiteral("sx"), cm.sx},
                                           {QStringLiteral("sy"), cm.sy},
                                           {QStringLiteral("hx"), cm.hx},
                                           {QStringLiteral("hy"), cm.hy},
                                           {QStringLiteral("jx"), cm.jx},
                                           {QStringLiteral("jy"), cm.jy},
                                           {QStringLiteral("jxy"), cm.jxy}}},
        {QStringLiteral("ctrmax"), c.ctrmax},
        {QStringLiteral("contours"), contours},
        {QStringLiteral("noyau"), noyau},
        {QStringLiteral("noyau_statut"), n.Statut},
        {QStringLiteral("charge_dans_noyau"), dansNoyau},
        {QStringLiteral("aire_comprimee"), siResolu(s.aire_comprimee)},
        {QStringLiteral("part_comprimee"), siResolu(s.part_comprimee)},
        {QStringLiteral("ex"), siExc(s.ex)},
        {QStringLiteral("ey"), siExc(s.ey)},
        {QStringLiteral("point_ctrmax"), siResolu(QJsonArray{s.point_ctrmax.X, s.point_ctrmax.Y})},
    };
}
