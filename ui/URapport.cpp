/*
 * Lays out and paints a multi-page report: memo pages first, then the summary table, then for each
 * calculation its note followed by its cross-section drawing. Decouper turns the document into a
 * list of TPageRapport (lines, font size, red rows, drawing height) measured for a given page
 * device, and Peindre calls it before drawing each page's header, body, optional drawing and
 * footer. EcrirePdf paints into an A4 PDF through QSaveFile, so a failed paint leaves the target
 * file untouched. StatutCalcul reruns a calculation without a screen to obtain its status text.
 */
#include "ui/URapport.h"

#include "calc/UFenetreSansEcran.h"
#include "calc/UResolution.h"
#include "calc/UTextesSorties.h"
#include "calc/UinterfaceAppli.h"
#include "ui/DessinSection.h"
#include "util/Nombres.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

// Tailles en points : la note doit tenir en largeur sur A4 portrait ; en
// dessous de la taille minimale, une ligne trop longue est coupée.
constexpr double TailleNote = 8.5;
constexpr double TailleNoteMin = 5.0;
constexpr double TailleEntete = 9.0;
constexpr double TailleMemo = 10.0;
// Le dessin est fait pour un écran à 96 pixels par pouce : ses traits, sa
// croix et ses étiquettes gardent sur papier la taille qu'ils ont à l'écran.
constexpr double PixelsParPouceDessin = 96.0;

QFont PoliceNote(double taille)
{
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPointSizeF(taille);
    return f;
}

QFont PoliceTexte(double taille, bool gras = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(taille);
    f.setBold(gras);
    // Sans ligatures (« fl », « fi ») : le texte du PDF reste cherchable et
    // copiable tel qu'il a été tapé.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// Converts millimetres to device units from the vertical logical DPI: at 300 dpi, 4 mm is about
// 47.2 units.
double Millimetres(const QPaintDevice& surface, double mm)
{
    return mm * surface.logicalDpiY() / 25.4;
}

// Coupe une ligne trop large pour la surface : aux espaces quand c'est
// possible, sinon au caractère près. Une ligne vide reste une ligne.
QStringList Couper(const QString& ligne, const QFontMetricsF& fm, double largeur)
{
    // A line that fits, including an empty one of zero width, comes back as a single piece.
    if (fm.horizontalAdvance(ligne) <= largeur)
        return {ligne};
    QStringList morceaux;
    QString reste = ligne;
    while (!reste.isEmpty() && fm.horizontalAdvance(reste) > largeur) {
        qsizetype n = 1;
        // Grows n while the first n+1 characters fit; at least one character is always taken, so a
        // single character wider than the line still moves the loop forward.
        while (n < reste.size() && fm.horizontalAdvance(reste.left(n + 1)) <= largeur)
            ++n;
        // The space is searched within n+1 characters, so a space just past the fitting part still
        // counts. Example: if "abc de" fits in "abc def", n is 6, the last space is at 3, the
        // piece becomes "abc " and "def" is left.
        const qsizetype espace = reste.left(n + 1).lastIndexOf(QLatin1Char(' '));
        if (espace > 0 && espace < reste.size())
            n = espace + 1;
        morceaux << reste.left(n);
        reste = reste.mid(n);
    }
    if (!reste.isEmpty())
        morceaux << reste;
    return morceaux;
}

struct TMiseEnPage {
    double largeur = 0;
    double hauteur = 0;
    double hautCorps = 0;
    double basCorps = 0;
    double HauteurCorps() const { return basCorps - hautCorps; }
};

TMiseEnPage MiseEnPage(QPaintDevice& surface)
{
    TMiseEnPage m;
    m.largeur = surface.width();
    m.hauteur = surface.height();
    const QFontMetricsF fe(PoliceTexte(TailleEntete), &surface);
    // En-tête de quatre lignes et un filet ; pied d'une ligne.
    m.hautCorps = 4 * fe.lineSpacing() + Millimetres(surface, 4);
    m.basCorps = m.hauteur - fe.lineSpacing() - Millimetres(surface, 4);
    return m;
}

// Taille de la police de la note pour que sa plus longue ligne tienne en
// largeur, sans descendre sous le minimum.
double TaillePourLignes(const QStringList& lignes, QPaintDevice& surface, double largeur)
{
    const QFontMetricsF fm(PoliceNote(TailleNote), &surface);
    double plusLongue = 0;
    for (const QString& l : lignes)
        plusLongue = std::max(plusLongue, fm.horizontalAdvance(l));
    if (plusLongue <= largeur)
        return TailleNote;
    return std::max(TailleNoteMin, std::floor(TailleNote * largeur / plusLongue * 10) / 10);
}

} // namespace

TRapport::TRapport(TDocumentRapport doc) : FDoc(std::move(doc)) {}

// One trailing CR LF is dropped first so the note gives no empty last line; a blank line and the
// status line follow. Without DA, only those two lines remain.
QStringList TRapport::LignesCalcul(const TCalculRapport& c)
{
    QStringList lignes;
    if (c.DA) {
        QString note = TexteNdc(c.nomtab, *c.DA);
        if (note.endsWith(QStringLiteral("\r\n")))
            note.chop(2);
        lignes = note.split(QStringLiteral("\r\n"));
    }
    lignes << QString() << TexteSortie(TTexteSortie::RapportEtat) + c.statut;
    return lignes;
}

QStringList TRapport::LignesRecap(const TRecapitulatif& r, QList<qsizetype>* rouges)
{
    QStringList lignes{TexteSortie(TTexteSortie::RecapTitre), QString()};
    const QStringList tableau = r.TexteAligne().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < tableau.size(); ++i) {
        // tableau[0] est la ligne des titres.
        if (rouges && i > 0 && i - 1 < r.lignes.size() && r.Defaillante(r.lignes[i - 1]))
            *rouges << lignes.size();
        lignes << tableau[i];
    }
    lignes << QString();
    const QString extremes = r.TexteExtremes();
    if (!extremes.isEmpty())
        lignes << extremes;
    lignes << (r.sigmaAdm ? TexteSortie(TTexteSortie::RecapSigmaAdm, {ReelVersTexte(*r.sigmaAdm)})
                          : TexteSortie(TTexteSortie::RecapSansSigmaAdm));
    return lignes;
}

void TRapport::Decouper(QPagedPaintDevice& surface)
{
    FPages.clear();
    const TMiseEnPage m = MiseEnPage(surface);

    // A blank memo gives no pages; CR LF and lone CR are both normalised to LF before splitting.
    if (!FDoc.memo.trimmed().isEmpty()) {
        const QFontMetricsF fm(PoliceTexte(TailleMemo), &surface);
        // Two line spacings of body height are left free on each memo page; at least one line per
        // page, even if the body is smaller than that.
        const int parPage = std::max(1, int((m.HauteurCorps() - fm.lineSpacing() * 2) / fm.lineSpacing()));
        QStringList lignes;
        QString memo = FDoc.memo;
        memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        for (const QString& l : memo.split(QLatin1Char('\n')))
            lignes << Couper(l, fm, m.largeur);
        for (qsizetype i = 0; i < lignes.size(); i += parPage)
            FPages.append(TPageRapport{PageMemo, lignes.mid(i, parPage), 0, TailleMemo, {}});
    }

    if (FDoc.recap && !FDoc.recap->lignes.isEmpty()) {
        QList<qsizetype> rouges;
        const QStringList lignes = LignesRecap(*FDoc.recap, &rouges);
        // En largeur, le tableau tient par la taille de sa police ; les
        // lignes ne sont pas coupées, pour que les colonnes restent droites.
        const double taille = TaillePourLignes(lignes, surface, m.largeur);
        const QFontMetricsF fm(PoliceNote(taille), &surface);
        // Recap pages use the whole body height, at least one line per page.
        const int parPage = std::max(1, int(m.HauteurCorps() / fm.lineSpacing()));
        for (qsizetype i = 0; i < lignes.size(); i += parPage) {
            TPageRapport page{PageRecap, lignes.mid(i, parPage), 0, taille, {}};
            for (const qsizetype r : rouges)
                if (r >= i && r < i + parPage)
                    page.lignesRouges << r - i;
            FPages.append(page);
        }
    }

    // Calculation pages carry their index ic, which Peindre uses to choose the header lines and
    // the drawing.
    for (int ic = 0; ic < FDoc.calculs.size(); ++ic) {
        const QStringList brutes = LignesCalcul(FDoc.calculs[ic]);
        const double taille = TaillePourLignes(brutes, surface, m.largeur);
        const QFontMetricsF fm(PoliceNote(taille), &surface);
        QStringList lignes;
        for (const QString& l : brutes)
            lignes << Couper(l, fm, m.largeur);
        const int parPage = std::max(1, int(m.HauteurCorps() / fm.lineSpacing()));
        for (qsizetype i = 0; i < lignes.size(); i += parPage)
            FPages.append(TPageRapport{ic, lignes.mid(i, parPage), 0, taille, {}});
        // Le dessin sous la note quand la place suffit, sinon sur une page
        // à lui.
        const double minimum = std::max(Millimetres(surface, 70), m.HauteurCorps() * 0.35);
        // Room left below the last note page, less a 3 mm gap. Example: body 250 mm, last page
        // using 100 mm: 147 mm is at least max(70, 87.5), so the drawing gets 147 mm there; using
        // 200 mm leaves 47, so the drawing takes a page of full body height.
        const double reste = m.HauteurCorps() - FPages.last().lignes.size() * fm.lineSpacing()
                             - Millimetres(surface, 3);
        if (reste >= minimum)
            FPages.last().hauteurDessin = int(reste);
        else
            FPages.append(TPageRapport{ic, {}, int(m.HauteurCorps()), taille, {}});
    }

    // An empty document still gives one memo page, with the "no calculation" text.
    if (FPages.isEmpty())
        FPages.append(TPageRapport{PageMemo, {TexteSortie(TTexteSortie::RapportSansCalcul)}, 0,
                                   TailleMemo, {}});
}

bool TRapport::Peindre(QPagedPaintDevice& surface)
{
    // The layout is redone on each paint, because page breaks and font sizes depend on the
    // surface's size and DPI.
    Decouper(surface);
    QPainter p;
    if (!p.begin(&surface))
        return false;
    const TMiseEnPage m = MiseEnPage(surface);
    using T = TTexteSortie;
    const QString chemin = FDoc.chemin.isEmpty() ? TexteSortie(T::RapportNonEnregistre) : FDoc.chemin;
    const QString date = FDoc.date.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    const qsizetype total = FPages.size();

    for (qsizetype n = 0; n < total; ++n) {
        // A new page is started between pages only, not before the first one.
        if (n > 0)
            surface.newPage();
        const TPageRapport& page = FPages[n];
        const TCalculRapport* calcul = page.calcul >= 0 ? &FDoc.calculs[page.calcul] : nullptr;

        // En-tête
        p.setPen(Qt::black);
        p.setFont(PoliceTexte(TailleEntete));
        const QFontMetricsF fe(p.font(), &surface);
        QStringList entete{TexteSortie(T::RapportDocument) + chemin};
        if (calcul) {
            entete << TexteSortie(T::RapportOnglet) + calcul->nomtab
                   << TexteSortie(T::RapportRepere) + (calcul->DA ? calcul->DA->Repere : QString());
        } else if (page.calcul == PageRecap) {
            entete << TexteSortie(T::RecapEnteteRapport) << QString();
        } else {
            entete << TexteSortie(T::RapportMemo) << QString();
        }
        entete << TexteSortie(T::RapportDate) + date;
        double y = 0;
        for (const QString& l : entete) {
            // Header lines are shortened in the middle to the page width, so a long path keeps
            // both its start and its end.
            p.drawText(QPointF(0, y + fe.ascent()), fe.elidedText(l, Qt::ElideMiddle, m.largeur));
            y += fe.lineSpacing();
        }
        const double filet = y + Millimetres(surface, 1.5);
        p.drawLine(QPointF(0, filet), QPointF(m.largeur, filet));

        // Corps : la note en police à pas fixe (le mémo en police normale).
        p.setFont(calcul || page.calcul == PageRecap ? PoliceNote(page.taillePolice)
                                                     : PoliceTexte(page.taillePolice));
        const QFontMetricsF fc(p.font(), &surface);
        y = m.hautCorps;
        for (qsizetype i = 0; i < page.lignes.size(); ++i) {
            p.setPen(page.lignesRouges.contains(i) ? QColor(190, 0, 0) : QColor(Qt::black));
            p.drawText(QPointF(0, y + fc.ascent()), page.lignes[i]);
            y += fc.lineSpacing();
        }
        p.setPen(Qt::black);

        // Dessin en vecteurs, à l'échelle d'un écran à 96 pixels par pouce.
        if (calcul && page.hauteurDessin > 0) {
            // Maps drawing pixels to device units: at 300 dpi, 3.125 units per pixel; l and h are
            // the drawing area in those pixels.
            const double echelle = surface.logicalDpiY() / PixelsParPouceDessin;
            const int l = int(m.largeur / echelle);
            const int h = int(page.hauteurDessin / echelle);
            p.save();
            // The drawing is anchored to the bottom of the body, below the note lines.
            p.translate(0, m.basCorps - page.hauteurDessin);
            p.scale(echelle, echelle);
            p.setClipRect(QRect(0, 0, l, h));
            QFont f = PoliceTexte(TailleEntete);
            // Labels are 12 pixels in the drawing's own 96 dpi space, scaled with it.
            f.setPixelSize(12);
            p.setFont(f);
            DessinerSection(p, calcul->DA, l, h, false);
            p.setClipping(false);
            p.setPen(QColor(Qt::gray));
            p.setBrush(Qt::NoBrush);
            // The gray frame is drawn after clipping is turned off, one pixel inside the drawing
            // area.
            p.drawRect(QRect(0, 0, l - 1, h - 1));
            p.restore();
        }

        // Pied
        p.setPen(Qt::black);
        p.setFont(PoliceTexte(TailleEntete));
        const QString numero =
            TexteSortie(T::RapportPage, {QString::number(n + 1), QString::number(total)});
        // The "page n of total" text sits centred in the last line of the surface.
        p.drawText(QRectF(0, m.hauteur - fe.lineSpacing(), m.largeur, fe.lineSpacing()),
                   Qt::AlignHCenter | Qt::AlignBottom, numero);
    }
    return p.end();
}

bool TRapport::EcrirePdf(const QString& chemin, QString& erreur)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit.
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly)) {
        erreur = QStringLiteral("impossible d'écrire %1 : %2").arg(chemin, fichier.errorString());
        return false;
    }
    bool peint = false;
    {
        QPdfWriter pdf(&fichier);
        // 300 dpi on A4 portrait with 15 mm margins on every side.
        pdf.setResolution(300);
        pdf.setTitle(QStringLiteral("Kalvora - ") + QFileInfo(FDoc.chemin).fileName());
        pdf.setCreator(QStringLiteral("Kalvora"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        peint = Peindre(pdf);
    }
    if (!peint) {
        // A failed paint discards the temporary file, so an existing file at that path is kept as
        // it was.
        fichier.cancelWriting();
        erreur = QStringLiteral("impossible de peindre le rapport dans %1").arg(chemin);
        return false;
    }
    if (!fichier.commit()) {
        erreur = QStringLiteral("impossible d'écrire %1 : %2").arg(chemin, fichier.errorString());
        return false;
    }
    return true;
}

QString StatutCalcul(const TDonneesAppli& DA)
{
    // Calculates on a copy, so DA is not changed; the screenless window collects the info text.
    // With no valid section and no text, AucunContour is returned instead.
    TDonneesAppli copie;
    copie.CopierDA(DA);
    TFenetreCalculSansEcran fenetre;
    Calculer(copie, fenetre);
    if (!copie.Data.section_ok && fenetre.PnInfo.isEmpty())
        return TexteSortie(TTexteSortie::AucunContour);
    return fenetre.PnInfo;
}
