#include "files/Uglob2.h"

#include "files/U_CRC.h"
#include "util/Erreurs.h"
#include "util/Nombres.h"
#include "util/StringUtils.h"
#include "util/Utils.h"

#include <QIODevice>
#include <QStringList>

#include <exception>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Texte des propriétés de l'en-tête tel que sa somme le prend : chaque
// ligne suivie de CR LF.
QString TexteProprietesEntete(const TFileHeader& FH)
{
    QString texte;
    for (const QString& ligne : FH.Strings()) {
        texte += ligne;
        texte += CRLF;
    }
    return texte;
}

// Sans les caractères de code 32 au plus (blancs, fins de ligne, contrôles)
// aux deux bouts.
QString SansBlancsAuxBouts(const QString& s)
{
    qsizetype debut = 0;
    qsizetype fin = s.size();
    while (debut < fin && s[debut].unicode() <= 32)
        ++debut;
    while (fin > debut && s[fin - 1].unicode() <= 32)
        --fin;
    return s.mid(debut, fin - debut);
}

bool QueDesBlancs(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() > 32)
            return false;
    return true;
}

// Un champ de la ligne de version lu comme entier ; 0 quand il ne se lit pas.
int ChampVersion(const QString& ligne, int n)
{
    int v = 0;
    return LireEntier(Champ(n, ligne, QChar(u'_')), v) ? v : 0;
}

} // namespace

bool VersionCorpsConnue(const QString& ligne)
{
    // Chiffres seulement : LireEntier admettrait un signe ou des blancs
    // qu'aucun corps écrit par le programme ne porte.
    const QStringList champs = ligne.split(QLatin1Char('_'));
    if (champs.size() != 2)
        return false;
    for (const QString& champ : champs) {
        if (champ.isEmpty() || champ.size() > 4)
            return false;
        for (const QChar c : champ)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
    }
    const int vbase = champs[0].toInt();
    const int versionIA = champs[1].toInt();
    return vbase >= 1 && vbase <= VersionCorps && versionIA >= 1 && versionIA <= VersionIA;
}

// ---------------------------------------------------------------- TCalcul

TCalcul::TCalcul()
{
    DU = std::make_unique<TDoUndo>();
    DU->OnDemandeEtatExt = [this](bool& Modified) { Modified = DAP && DAP->Modified(); };
    DU->OnClearModified = [this](QObject*) {
        if (DAP)
            DAP->ClearModified();
    };
    DAP = std::make_unique<TDonneesAppli>();
    DAP->Calcul_ = this;
    DAP->InitDA();
}

TCalcul::~TCalcul()
{
    // Le journal libère ses actions en dernier rappel : plus rien ne doit
    // remonter vers ce calcul qui disparaît.
    DU->OnDemandeEtatExt = nullptr;
    DU->OnClearModified = nullptr;
}

std::unique_ptr<TCalcul> TCalcul::CreateFromStr(QString& S, int vbase, int versionIA,
                                                QString* nomLu)
{
    auto C = std::make_unique<TCalcul>();
    if (vbase >= 5) {
        QString bloc = ExtraireBloc(S, false);
        C->nomtab = ExtrairePremiereLigne(bloc);
        if (nomLu)
            *nomLu = C->nomtab;
        C->DAP->StrToDA(bloc, versionIA);
    } else {
        C->nomtab = ExtrairePremiereLigne(S);
        if (nomLu)
            *nomLu = C->nomtab;
        C->DAP->StrToDA(S, versionIA);
    }
    C->DAP->SetResultatCalcul(0);
    C->DAP->ClearModified();
    return C;
}

void TCalcul::Assign(const TObjTab* src)
{
    // Le type est vérifié avant toute copie : une assignation refusée ne
    // laisse pas un calcul à moitié renommé.
    const auto* source = dynamic_cast<const TCalcul*>(src);
    if (!source)
        throw EErrConversion(QStringLiteral("mauvaise assignation à TCalcul"));
    TObjTab::Assign(src);
    if (source != this)
        DAP->CopierDA(*source->DAP);
}

QString TCalcul::SaveToStr() const
{
    return DelimiterTexte(nomtab + CRLF + DAP->DAToStr(), false);
}

bool TCalcul::ValiderDonnees()
{
    return DAP->ValiderDonnees();
}

void TCalcul::Calculer(bool AvecValidation)
{
    if (!AvecValidation)
        DAP->Calculer();
    else if (DAP->ValiderDonnees())
        DAP->CalculerApresValidation();
    else
        DAP->SetResultatCalcul(-1);
}

void TCalcul::AfficherDonnees()
{
    DAP->AfficherDonnees();
    DAP->PremierAffichageFait = true;
}

void TCalcul::LireFiche()
{
    // Un calcul jamais montré n'a rien dans la fenêtre qui lui appartienne.
    if (DAP->PremierAffichageFait)
        DAP->LireFiche();
}

int TCalcul::EtatCalcul() const
{
    return DAP ? DAP->ResultatCalcul() : 0;
}

// ---------------------------------------------------------------- TFichPb

TFichPb::TFichPb()
{
    FH = std::make_unique<TFileHeader>();
    FH->OnLoad = [this](QIODevice& FS, void*) { LireCorps(FS); };
    FH->OnSave = [this](QIODevice& FS, void*) { EcrireTexteFlux(FS, SaveToString()); };
    DU = std::make_unique<TDoUndo>();
    DU->OnDemandeEtatExt = [this](bool& Modified) {
        // Les propriétés de l'en-tête (commentaire compris) font partie du
        // fichier : les changer doit aussi demander un enregistrement.
        Modified = pbCRC != pbCRCdsk || FH->Modified();
        for (TCalcul* C : std::as_const(Calculs)) {
            if (Modified)
                break;
            Modified = C->DU->Modified();
        }
    };
    DU->OnClearModified = [this](QObject*) {
        for (TCalcul* C : std::as_const(Calculs))
            C->DU->SetModified(false);
        pbCRCdsk = pbCRC;
        FH->CRC = CRCTexte(TexteProprietesEntete(*FH));
    };
    Init();
}

TFichPb::~TFichPb()
{
    // Les calculs de Calculs peuvent déjà avoir été libérés par la barre
    // d'onglets : le journal qui disparaît ne doit plus les consulter.
    DU->OnDemandeEtatExt = nullptr;
    DU->OnClearModified = nullptr;
    Calculs.clear();
}

void TFichPb::Init()
{
    HF = nullptr;
    pathF.clear();
    // Les calculs quittent le document avant que son journal soit vidé : ceux
    // que la barre d'onglets a déjà libérés ne sont plus consultés.
    Calculs.clear();
    FCalculsPossedes.clear();
    DU->ClearActions();
    FH->Init();
    CalculsIllisibles.clear();
    ErreurLecture.clear();
    CRCtabs = 0;
    // Le mémo et les données globales sont vidés avant la somme : un
    // document remis à neuf n'est pas modifié.
    MemoFich.clear();
    FGlobData.clear();
    CalCRC();
    pbCRCdsk = pbCRC;
}

void TFichPb::Lire(const QString& PF, bool& ok, bool& modif)
{
    ok = true;
    modif = false;
    pathF = PF;
    ErreurLecture.clear();
    try {
        FH->LoadFromFile(PF, static_cast<void*>(this));
    } catch (const EErreur& e) {
        ok = false;
        ErreurLecture = e.Message();
    } catch (const std::exception& e) {
        ok = false;
        ErreurLecture = QString::fromLocal8Bit(e.what());
    }
}

void TFichPb::Ecrire(const QString& PF)
{
    FH->SaveToFile(PF, static_cast<void*>(this));
}

void TFichPb::LireCorps(QIODevice& FS)
{
    // Le corps est en ANSI ; un fichier marqué UTF-8 l'est en entier.
    if (FH->CodageLu() == TCodage::Utf8) {
        LoadFromString(QString::fromUtf8(FS.readAll()));
        return;
    }
    LoadFromString(LireResteFlux(FS));
}

QString TFichPb::TexteDocument() const
{
    return QString::number(VersionCorps) + QLatin1Char('_') + QString::number(VersionIA) + CRLF
           + DelimiterTexte(MemoFich, false) + DelimiterTexte(FGlobData, false);
}

void TFichPb::LoadFromString(QString S)
{
    // Rien de ce que tenait le document ne survit à la lecture d'un corps :
    // un corps vide donne un mémo vide, et un corps ancien sans mémo ni
    // données globales ne prend pas ceux d'un autre document.
    MemoFich.clear();
    FGlobData.clear();
    int vbase = 0;
    int versionIA = 0;
    if (!QueDesBlancs(S)) {
        const QString version = ExtrairePremiereLigne(S);
        vbase = ChampVersion(version, 0);
        versionIA = ChampVersion(version, 1);
        if (vbase >= 4) {
            MemoFich = SansBlancsAuxBouts(ExtraireBloc(S, false));
        } else {
            for (int i = 0; i < 5; ++i)
                ExtrairePremiereLigne(S);
        }
        if (vbase >= 2)
            FGlobData = ExtraireBloc(S, false);
        if (vbase < 4) {
            while (!S.isEmpty() && !ExtrairePremiereLigne(S).isEmpty()) {
            }
        }
    }
    CalCRC();
    pbCRCdsk = pbCRC;
    // Des blancs restés après le dernier calcul ne sont pas un calcul.
    while (!S.isEmpty() && !QueDesBlancs(S)) {
        QString nom;
        try {
            std::unique_ptr<TCalcul> C = TCalcul::CreateFromStr(S, vbase, versionIA, &nom);
            AddCalcul(C.get());
            FCalculsPossedes.push_back(std::move(C));
        } catch (const EErreur& e) {
            // Le calcul est écarté et la lecture continue avec la suite ;
            // son nom est gardé pour prévenir l'utilisateur.
            CalculsIllisibles.append({nom, e.Message()});
        }
    }
}

QString TFichPb::SaveToString()
{
    QString corps = TexteDocument();
    for (const TCalcul* C : std::as_const(Calculs))
        corps += C->SaveToStr();
    // La somme est celle de ce qui vient d'être écrit.
    CalCRC();
    pbCRCdsk = pbCRC;
    return corps;
}

void TFichPb::CalCRC()
{
    pbCRC = CRCTexte(TexteDocument() + QString::number(CRCtabs));
}

void TFichPb::CalCRCTabs(const QString& S)
{
    CRCtabs = CRCTexte(S);
    CalCRC();
}

void TFichPb::AddCalcul(TCalcul* C)
{
    Calculs.append(C);
}

void TFichPb::CalculerTout(const std::function<void(TCalcul&)>& apresChaque)
{
    for (TCalcul* C : std::as_const(Calculs)) {
        C->Calculer(false);
        if (apresChaque)
            apresChaque(*C);
    }
}

std::vector<std::unique_ptr<TCalcul>> TFichPb::CederCalculs()
{
    return std::exchange(FCalculsPossedes, {});
}
