/*
 * Keeps the calculation window and the result notification in function-local statics that live for
 * the whole process. It also implements the record's text block, its change tracking and its
 * hand-off of work to that window. FenetreCalcul uses the installed window when there is one and a
 * windowless default otherwise. Each Installer function swaps in the new value and returns the old
 * one. DAToStr and StrToDA must keep the same field order, and CalCRC hashes DAToStr, so Modified
 * sees a change in any field the block writes.
 */
#include "calc/UinterfaceAppli.h"

#include "calc/UFenetreSansEcran.h"
#include "calc/UResolution.h"
#include "files/U_CRC.h"
#include "util/Nombres.h"
#include "util/StringUtils.h"

#include <utility>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Returns a reference to the pointer itself, so that InstallerFenetreCalcul can replace it with
// std::exchange.
TFenetreCalcul*& FenetreInstallee()
{
    static TFenetreCalcul* fenetre = nullptr;
    return fenetre;
}

TFenetreCalcul& FenetreParDefaut()
{
    static TFenetreCalculSansEcran fenetre;
    return fenetre;
}

TNotificationResultat& Notification()
{
    static TNotificationResultat notification;
    return notification;
}

} // namespace

TFenetreCalcul& FenetreCalcul()
{
    TFenetreCalcul* f = FenetreInstallee();
    return f ? *f : FenetreParDefaut();
}

TFenetreCalcul* InstallerFenetreCalcul(TFenetreCalcul* fenetre)
{
    return std::exchange(FenetreInstallee(), fenetre);
}

TNotificationResultat InstallerNotificationResultat(TNotificationResultat notification)
{
    return std::exchange(Notification(), std::move(notification));
}

void TDonneesAppli::SetResultatCalcul(qint8 valeur)
{
    FResultatCalcul = valeur;
    // Copie : le destinataire peut installer une autre notification.
    const TNotificationResultat n = Notification();
    // An empty std::function is skipped, so a state change with no notification installed does
    // nothing more.
    if (n)
        n(*this);
}

void TDonneesAppli::InitDA()
{
    Indice.clear();
    DateIndice.clear();
    Repere.clear();
    // Goes through the setter so the notification also reports the reset.
    SetResultatCalcul(0);
    // Nouvelles données, nouveau jeu de contours vide : rien du calcul
    // précédent ne survit.
    Data = TData{};
    // These are the defaults for a new record. Blocks older than version 3 are read with 0.01
    // instead.
    Data.maxiter = 100;
    Data.precision = 0.001;
    CalCRC();
    // A freshly initialised record counts as unmodified.
    ClearModified();
}

QString TDonneesAppli::DAToStr() const
{
    QString s;
    s.reserve(Data.txtcoo.size() + Indice.size() + DateIndice.size() + Repere.size() + 128);
    s += Indice + CRLF;
    s += DateIndice + CRLF;
    s += Repere + CRLF;
    // The coordinate text is delimited as a block because it may span several lines; StrToDA reads
    // it back with ExtraireBloc at this same position.
    s += DelimiterTexte(Data.txtcoo, false);
    s += ReelVersTexte(Data.TN) + CRLF;
    s += ReelVersTexte(Data.TMx) + CRLF;
    s += ReelVersTexte(Data.TMy) + CRLF;
    s += QString::number(Data.maxiter) + CRLF;
    s += ReelVersTexte(Data.precision) + CRLF;
    return s;
}

void TDonneesAppli::StrToDA(QString& S, int versionIA)
{
    Indice = ExtrairePremiereLigne(S);
    DateIndice = ExtrairePremiereLigne(S);
    Repere = ExtrairePremiereLigne(S);
    QString coo = ExtraireBloc(S, false);
    if (versionIA <= 2 && coo.endsWith(CRLF)) {
        // Les anciens blocs finissaient les coordonnées par un CR LF qui
        // n'appartient pas au texte saisi.
        coo.chop(CRLF.size());
    }
    Data.txtcoo = coo;
    Data.TN = TexteVersReel(ExtrairePremiereLigne(S));
    Data.TMx = TexteVersReel(ExtrairePremiereLigne(S));
    Data.TMy = TexteVersReel(ExtrairePremiereLigne(S));
    if (versionIA > 2) {
        Data.maxiter = TexteVersEntier(ExtrairePremiereLigne(S));
        Data.precision = TexteVersReel(ExtrairePremiereLigne(S));
    } else {
        Data.maxiter = 100;
        Data.precision = 0.01;
    }
    // Only the current checksum is updated; DA_CRCdsk is left for the caller to set.
    CalCRC();
}

void TDonneesAppli::CopierDA(const TDonneesAppli& DA)
{
    // The copy goes through the text block, so fields that DAToStr does not write keep the values
    // InitDA gave them: contours, axe, statut and the calculation state. The source's checksums
    // are copied afterwards, so the copy keeps the source's modified state.
    InitDA();
    QString bloc = DA.DAToStr();
    StrToDA(bloc, VersionIA);
    DA_CRC = DA.DA_CRC;
    DA_CRCdsk = DA.DA_CRCdsk;
}

void TDonneesAppli::CalCRC()
{
    DA_CRC = CRCTexte(DAToStr());
}

void TDonneesAppli::ClearModified()
{
    DA_CRCdsk = DA_CRC;
}

bool TDonneesAppli::Modified() const
{
    return DA_CRC != DA_CRCdsk;
}

void TDonneesAppli::AfficherDonnees()
{
    ::AfficherDonnees(*this, FenetreCalcul());
}

void TDonneesAppli::LireFiche()
{
    ::LireFiche(*this, FenetreCalcul());
    // The fields may have changed the block, so the checksum is updated for Modified.
    CalCRC();
}

bool TDonneesAppli::ValiderDonnees()
{
    return ::ValiderDonnees(*this, FenetreCalcul());
}

void TDonneesAppli::Calculer()
{
    ::Calculer(*this, FenetreCalcul());
}

void TDonneesAppli::CalculerApresValidation()
{
    ::CalculerApresValidation(*this, FenetreCalcul());
}
