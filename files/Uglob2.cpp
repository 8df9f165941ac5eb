#include "files/Uglob2.h"

#include "files/U_CRC.h"
#include "util/Erreurs.h"
#include "util/Nombres.h"
#include "util/StringUtils.h"
#include "util/Utils.h"

#include <QIODevice>
#include <QStringList>

#include <algorithm>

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


bool QueDesBlancs(QStringView s)
{
    for (const QChar c : s)
        if (c.unicode() > 32)
            return false;
    return true;
}

// Le corps vu par lignes : le début de chaque ligne ; la dernière peut finir
// sans CR LF. Les positions sont celles du texte, qui n'est jamais recopié.
class TLignes {
public:
    explicit TLignes(const QString& texte)
        : T(texte)
    {
        qsizetype p = 0;
        while (p < T.size()) {
            D.push_back(p);
            const qsizetype f = T.indexOf(CRLF, p);
            if (f < 0)
                break;
            p = f + CRLF.size();
        }
    }
    qsizetype Nombre() const { return qsizetype(D.size()); }
    // Début de la ligne i ; la fin du texte au-delà de la dernière.
    qsizetype Debut(qsizetype i) const { return i < Nombre() ? D[size_t(i)] : T.size(); }
    QStringView Ligne(qsizetype i) const
    {
        if (i >= Nombre())
            return {};
        const qsizetype d = D[size_t(i)];
        qsizetype f = T.indexOf(CRLF, d);
        if (f < 0)
            f = T.size();
        return QStringView(T).mid(d, f - d);
    }
    bool Delimiteur(qsizetype i) const { return i < Nombre() && EstLigneDelimiteur(Ligne(i)); }
    // Indice de la première ligne qui commence à pos ou après.
    qsizetype Indice(qsizetype pos) const
    {
        return qsizetype(std::lower_bound(D.begin(), D.end(), pos) - D.begin());
    }

private:
    const QString& T;
    std::vector<qsizetype> D;
};

// Un délimiteur, ou une ligne qui en diffère d'un ou deux caractères (un
// délimiteur abîmé) : de quoi reconnaître encore le début d'un calcul.
bool ResembleDelimiteur(QStringView ligne)
{
    static const QString modele = QStringLiteral("< délimstr X >");
    if (EstLigneDelimiteur(ligne))
        return true;
    if (ligne.size() != modele.size())
        return false;
    int ecarts = 0;
    for (qsizetype i = 0; i < ligne.size(); ++i)
        if (i != 11 && ligne[i] != modele[i])
            ++ecarts;
    return ecarts <= 2;
}

// Vrai quand un calcul commence à la ligne i selon sa forme : pour un corps
// de version 5, un délimiteur, le nom, l'indice, sa date, le repère, puis le
// délimiteur des coordonnées ; avant, les mêmes lignes sans le délimiteur de
// tête. Sert à retrouver les calculs qui suivent un bloc abîmé.
bool DebutDeCalcul(const TLignes& L, qsizetype i, int vbase)
{
    const qsizetype tete = vbase >= 5 ? 1 : 0;
    if (i >= L.Nombre() || (tete && !ResembleDelimiteur(L.Ligne(i))))
        return false;
    for (qsizetype j = i + tete; j < i + tete + 4; ++j)
        if (j >= L.Nombre() || L.Delimiteur(j))
            return false;
    return i + tete + 4 < L.Nombre() && ResembleDelimiteur(L.Ligne(i + tete + 4));
}

// Le bloc délimité qui commence à pos, seulement s'il est entier : première
// ligne délimiteur, puis le même délimiteur suivi de CR LF (ou tout à la fin
// du texte). debut et fin bornent son contenu, apres suit le délimiteur
// fermant.
bool BlocEntier(const QString& T, qsizetype pos, qsizetype& debut, qsizetype& fin, qsizetype& apres)
{
    const qsizetype finLigne = T.indexOf(CRLF, pos);
    if (finLigne < 0)
        return false;
    const QStringView delimiteur = QStringView(T).mid(pos, finLigne - pos);
    if (!EstLigneDelimiteur(delimiteur))
        return false;
    debut = finLigne + CRLF.size();
    fin = T.indexOf(delimiteur.toString() + CRLF, debut);
    if (fin >= 0) {
        apres = fin + delimiteur.size() + CRLF.size();
        return true;
    }
    if (T.size() - delimiteur.size() >= debut && QStringView(T).endsWith(delimiteur)) {
        fin = T.size() - delimiteur.size();
        apres = T.size();
        return true;
    }
    return false;
}

// Un calcul lu à une position du corps, ou la raison pour laquelle il ne se
// lit pas.
struct TBlocLu {
    std::unique_ptr<TCalcul> C;
    qsizetype apres = 0;
    QString raison;
};

// Lecture d'un calcul qui ne laisse rien passer : bloc entier, nombres lus,
// rien de trop après les données. Un calcul à moitié lu serait réécrit faux.
bool LireCalculEntier(const QString& T, qsizetype pos, int vbase, int versionIA, TBlocLu& r)
{
    QString reste;
    if (vbase >= 5) {
        qsizetype debut = 0;
        qsizetype fin = 0;
        if (!BlocEntier(T, pos, debut, fin, r.apres)) {
            const qsizetype finLigne = T.indexOf(CRLF, pos);
            r.raison = EstLigneDelimiteur(QStringView(T).mid(pos, finLigne < 0 ? -1 : finLigne - pos))
                           ? QStringLiteral("fin du bloc introuvable (délimiteur abîmé ou fichier tronqué)")
                           : QStringLiteral("début du bloc abîmé (délimiteur illisible)");
            return false;
        }
        reste = T.mid(debut, fin - debut);
    } else {
        reste = T.mid(pos);
    }
    auto C = std::make_unique<TCalcul>();
    try {
        C->nomtab = ExtrairePremiereLigne(reste);
        C->DAP->StrToDA(reste, versionIA);
    } catch (const EErreur& e) {
        r.raison = e.Message();
        return false;
    } catch (const std::exception& e) {
        r.raison = QString::fromLocal8Bit(e.what());
        return false;
    }
    if (vbase >= 5 && !QueDesBlancs(reste)) {
        r.raison = QStringLiteral("texte en trop après les données du calcul");
        return false;
    }
    if (vbase < 5)
        r.apres = T.size() - reste.size();
    C->DAP->SetResultatCalcul(0);
    C->DAP->ClearModified();
    r.C = std::move(C);
    return true;
}

// Le délimiteur de tête d'un texte de calcul illisible qui n'a pas de
// délimiteur fermant, quand ce texte, fermé, se lirait : le bloc qui le suit
// ne doit pas commencer par ce délimiteur, sans quoi il le fermerait à la
// relecture et y perdrait sa tête. Vide sinon.
QString DelimiteurOuvert(const QString& texte)
{
    const qsizetype finLigne = texte.indexOf(CRLF);
    if (finLigne < 0)
        return QString();
    const QString delimiteur = texte.left(finLigne);
    if (!EstLigneDelimiteur(delimiteur) || texte.indexOf(delimiteur + CRLF, finLigne) >= 0)
        return QString();
    QString ferme = texte;
    if (!ferme.endsWith(CRLF))
        ferme += CRLF;
    ferme += delimiteur + CRLF;
    TBlocLu r;
    return LireCalculEntier(ferme, 0, VersionCorps, VersionIA, r) ? delimiteur : QString();
}

// Un morceau du corps fait seulement de blancs et de délimiteurs (un
// délimiteur en double) : il ne tient aucun calcul.
bool SansCalcul(QStringView texte)
{
    for (QStringView ligne : texte.split(QStringView(CRLF)))
        if (!QueDesBlancs(ligne) && !EstLigneDelimiteur(ligne))
            return false;
    return true;
}

bool ContientDelimiteur(QStringView texte)
{
    for (QStringView ligne : texte.split(QStringView(CRLF)))
        if (EstLigneDelimiteur(ligne))
            return true;
    return false;
}

// Le nom d'onglet d'un bloc illisible quand il se lit encore : la ligne qui
// suit le délimiteur de tête (ou la première, avant la version 5).
QString NomBlocIllisible(const TLignes& L, qsizetype pos, int vbase)
{
    qsizetype i = L.Indice(pos);
    if (vbase >= 5) {
        if (i >= L.Nombre() || !ResembleDelimiteur(L.Ligne(i)))
            return QString();
        ++i;
    }
    if (i >= L.Nombre() || L.Delimiteur(i) || QueDesBlancs(L.Ligne(i)))
        return QString();
    return L.Ligne(i).toString();
}

// Le mémo tiré d'un début de corps dont les délimiteurs sont abîmés : le
// texte tel quel, sans les délimiteurs intacts qui l'entourent (ceux du mémo
// et des données globales) ; un délimiteur abîmé reste, pour qu'on le voie.
QString MemoRepris(QString texte)
{
    texte = SansBlancsAuxBouts(texte);
    const qsizetype finLigne = texte.indexOf(CRLF);
    if (finLigne >= 0 && EstLigneDelimiteur(QStringView(texte).left(finLigne)))
        texte.remove(0, finLigne + CRLF.size());
    for (;;) {
        texte = SansBlancsAuxBouts(texte);
        const qsizetype cr = texte.lastIndexOf(CRLF);
        const qsizetype debut = cr < 0 ? 0 : cr + CRLF.size();
        const qsizetype d = texte.lastIndexOf(QStringLiteral("< délimstr "));
        if (d < debut || !EstLigneDelimiteur(QStringView(texte).mid(d)))
            return texte;
        texte.truncate(d);
    }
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

std::unique_ptr<TCalcul> TCalcul::CreerIllisible(const QString& nom, const QString& texteBrut,
                                                 const QString& raison)
{
    auto C = std::make_unique<TCalcul>();
    C->nomtab = nom;
    C->FIllisible = true;
    C->FTexteIllisible = texteBrut;
    C->FRaisonIllisible = raison;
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
    if (source != this) {
        DAP->CopierDA(*source->DAP);
        FIllisible = source->FIllisible;
        FTexteIllisible = source->FTexteIllisible;
        FRaisonIllisible = source->FRaisonIllisible;
    }
}

QString TCalcul::SaveToStr(const QString& aEviter) const
{
    if (FIllisible)
        return FTexteIllisible;
    const QString contenu = nomtab + CRLF + DAP->DAToStr();
    if (aEviter.isEmpty())
        return DelimiterTexte(contenu, false);
    // Le premier délimiteur qui n'est ni dans le contenu ni aEviter.
    QString delimiteur = DelimiterTexte(contenu + CRLF + aEviter, false);
    delimiteur.truncate(delimiteur.indexOf(CRLF));
    return delimiteur + CRLF + contenu + delimiteur + CRLF;
}

bool TCalcul::ValiderDonnees()
{
    // Rien à valider dans un calcul qui n'est pas montré.
    return FIllisible || DAP->ValiderDonnees();
}

void TCalcul::Calculer(bool AvecValidation)
{
    if (FIllisible)
        return;
    if (!AvecValidation)
        DAP->Calculer();
    else if (DAP->ValiderDonnees())
        DAP->CalculerApresValidation();
    else
        DAP->SetResultatCalcul(-1);
}

void TCalcul::AfficherDonnees()
{
    if (FIllisible)
        return;
    DAP->AfficherDonnees();
    DAP->PremierAffichageFait = true;
}

void TCalcul::LireFiche()
{
    // Un calcul jamais montré n'a rien dans la fenêtre qui lui appartienne.
    if (DAP->PremierAffichageFait && !FIllisible)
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
    AlertesLecture.clear();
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
    AlertesLecture.clear();
    FVersionLue.reset();
    const QString T = std::move(S);
    int vbase = 0;
    int versionIA = 0;
    qsizetype pos = 0;
    qsizetype apresVersion = 0;
    // Vrai tant que le mémo et les données globales sont des blocs entiers.
    bool enteteEntier = true;
    if (!QueDesBlancs(T)) {
        const qsizetype finVersion = T.indexOf(CRLF);
        const QString version = finVersion < 0 ? T : T.left(finVersion);
        pos = finVersion < 0 ? T.size() : finVersion + CRLF.size();
        apresVersion = pos;
        vbase = ChampVersion(version, 0);
        versionIA = ChampVersion(version, 1);
        qsizetype debut = 0;
        qsizetype fin = 0;
        qsizetype apres = 0;
        // Un champ de version illisible (« 5_?3 ») ne dit pas quelles
        // données porte chaque calcul : lus d'après un numéro de version nul,
        // les calculs perdraient leurs derniers champs.
        if ((vbase <= 0 || versionIA <= 0) && BlocEntier(T, pos, debut, fin, apres)) {
            // Une ligne de version abîmée devant un mémo délimité : le corps
            // est de la version courante, la seule qui s'écrive.
            vbase = VersionCorps;
            versionIA = VersionIA;
            AlertesLecture.append(QStringLiteral("ligne de version illisible (« %1 ») : corps lu en version %2_%3")
                                      .arg(version)
                                      .arg(VersionCorps)
                                      .arg(VersionIA));
        }
        FVersionLue = std::pair(vbase, versionIA);
        if (vbase >= 4) {
            enteteEntier = BlocEntier(T, pos, debut, fin, apres);
            if (enteteEntier) {
                MemoFich = SansBlancsAuxBouts(T.mid(debut, fin - debut));
                pos = apres;
            }
        } else {
            for (int i = 0; i < 5 && pos < T.size(); ++i) {
                const qsizetype f = T.indexOf(CRLF, pos);
                pos = f < 0 ? T.size() : f + CRLF.size();
            }
        }
        if (enteteEntier && vbase >= 2) {
            if (BlocEntier(T, pos, debut, fin, apres)) {
                FGlobData = T.mid(debut, fin - debut);
                pos = apres;
            } else if (vbase >= 4) {
                enteteEntier = false;
            } else {
                QString reste = T.mid(pos);
                FGlobData = ExtraireBloc(reste, false);
                pos = T.size() - reste.size();
            }
        }
        if (vbase < 4) {
            // Jusqu'à la première ligne vide comprise.
            while (pos < T.size()) {
                const qsizetype f = T.indexOf(CRLF, pos);
                const bool vide = f == pos;
                pos = f < 0 ? T.size() : f + CRLF.size();
                if (vide)
                    break;
            }
        }
    }
    // Lecture d'un corps sain : chaque calcul est un bloc entier qui se lit.
    std::vector<std::unique_ptr<TCalcul>> lus;
    bool entier = enteteEntier;
    for (qsizetype p = pos; entier && !QueDesBlancs(QStringView(T).mid(p));) {
        TBlocLu r;
        entier = LireCalculEntier(T, p, vbase, versionIA, r);
        if (entier) {
            lus.push_back(std::move(r.C));
            p = r.apres;
        }
    }
    if (entier) {
        for (auto& C : lus) {
            AddCalcul(C.get());
            FCalculsPossedes.push_back(std::move(C));
        }
    } else {
        LireCorpsAbime(T, apresVersion, pos, enteteEntier, vbase, versionIA);
    }
    CalCRC();
    pbCRCdsk = pbCRC;
}

// Un corps abîmé (octets changés, bloc tronqué, délimiteur en double ou
// perdu) se lit sans rien perdre : chaque calcul est lu, ou gardé avec son
// texte exact comme calcul illisible ; la lecture reprend au début du calcul
// suivant, reconnu à sa forme. Un début de corps abîmé devient le mémo, tel
// qu'il se lit.
void TFichPb::LireCorpsAbime(const QString& T, qsizetype apresVersion, qsizetype posCalculs,
                             bool enteteEntier, int vbase, int versionIA)
{
    const TLignes L(T);
    qsizetype pos = posCalculs;
    // Des données globales qui contiennent un délimiteur alors que ce qui
    // les suit n'est pas un début de calcul ont pris le début du premier
    // calcul (délimiteur fermant du mémo abîmé).
    const bool globalesDouteuses = ContientDelimiteur(FGlobData)
                                   && !QueDesBlancs(QStringView(T).mid(pos))
                                   && !DebutDeCalcul(L, L.Indice(pos), vbase);
    if (vbase >= 4 && (!enteteEntier || globalesDouteuses)) {
        qsizetype i = L.Indice(apresVersion);
        while (i < L.Nombre() && !DebutDeCalcul(L, i, vbase))
            ++i;
        pos = L.Debut(i);
        MemoFich = MemoRepris(T.mid(apresVersion, pos - apresVersion));
        FGlobData.clear();
        AlertesLecture.append(
            QStringLiteral("mémo : délimiteurs abîmés, son texte est repris tel qu'il se lit dans le fichier"));
    }
    while (!QueDesBlancs(QStringView(T).mid(pos))) {
        TBlocLu r;
        if (LireCalculEntier(T, pos, vbase, versionIA, r)) {
            AddCalcul(r.C.get());
            FCalculsPossedes.push_back(std::move(r.C));
            pos = r.apres;
            continue;
        }
        qsizetype i = L.Indice(pos) + 1;
        while (i < L.Nombre() && !DebutDeCalcul(L, i, vbase))
            ++i;
        const qsizetype suivant = L.Debut(i);
        const QString texte = T.mid(pos, suivant - pos);
        pos = suivant;
        if (SansCalcul(texte))
            continue;
        QString nom = NomBlocIllisible(L, pos - texte.size(), vbase);
        if (nom.isEmpty())
            nom = QStringLiteral("calcul n° %1").arg(Calculs.size() + 1);
        CalculsIllisibles.append({nom, r.raison});
        std::unique_ptr<TCalcul> C = TCalcul::CreerIllisible(nom, texte, r.raison);
        AddCalcul(C.get());
        FCalculsPossedes.push_back(std::move(C));
    }
}

QString TFichPb::SaveToString()
{
    QString corps = TexteDocument();
    const TCalcul* precedent = nullptr;
    for (const TCalcul* C : std::as_const(Calculs)) {
        // Le texte d'un calcul illisible peut finir sans CR LF (fichier
        // tronqué) ou sans son délimiteur fermant : le bloc qui le suit
        // commence sur sa propre ligne, avec un délimiteur que ce texte n'a
        // pas, sans quoi il s'y collerait à la relecture.
        if (!corps.endsWith(CRLF))
            corps += CRLF;
        if (precedent && precedent->Illisible() && !C->Illisible())
            corps += C->SaveToStr(DelimiteurOuvert(precedent->TexteIllisible()));
        else
            corps += C->SaveToStr();
        precedent = C;
    }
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
        if (C->Illisible())
            continue;
        C->Calculer(false);
        if (apresChaque)
            apresChaque(*C);
    }
}

std::vector<std::unique_ptr<TCalcul>> TFichPb::CederCalculs()
{
    return std::exchange(FCalculsPossedes, {});
}
