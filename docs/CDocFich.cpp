#include "docs/CDocFich.h"

#include "binding/CDoUndo.h"
#include "docs/Instance.h"
#include "docs/Verrous.h"
#include "util/Erreurs.h"
#include "util/Interaction.h"
#include "util/StringUtils.h"
#include "util/Utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>

#include <climits>

namespace {

const QString TexteLectureSeule = QStringLiteral("le fichier est en lecture seule, ouvrir quand même?");
const QString TexteDejaOuvert
    = QStringLiteral("document déjà ouvert\r") + QStringLiteral("voulez-vous l'ouvrir en double?");
const QString TexteOuvrirEnLectureSeule = QStringLiteral("voulez-vous l'ouvrir en lecture seule?\r")
                                         + QStringLiteral("Remarque : vos modifications ne seront pas enregistrées");
const QString TexteEnCoursOuvert
    = QStringLiteral("document en cours d'utilisation, ne peut être ouvert\r") + TexteOuvrirEnLectureSeule;
const QString TexteEnCoursRemplace
    = QStringLiteral("document en cours d'utilisation, ne peut être remplacé");
const QString TexteModifications
    = QStringLiteral("  les modifications de ce document ne sont pas enregistrées ;\r\n")
      + QStringLiteral("  faut-il les enregistrer ?");
const QString TexteExisteDeja = QStringLiteral(" :\r ce fichier existe déjà ; voulez-vous le remplacer?");
const QString TexteErreurBak = QStringLiteral("erreur à la création du bak de ");
const QString TexteErreurSvgAuto = QStringLiteral("erreur à la sauvegarde automatique");

// Nombre de chemins gardés dans les réglages.
constexpr int NbRecentsRanges = 17;

// Nom d'un nouveau document : le motif avec son unique champ entier de style
// printf (drapeaux, largeur, précision). Le motif n'est jamais donné tel
// quel à asprintf : un %s égaré y lirait n'importe quoi.
QString FormaterNomNouveau(const QString& motif, int n)
{
    static const QRegularExpression champ(
        QStringLiteral("%([-+ 0#]*)(\\d{0,2})(?:\\.(\\d{0,2}))?[diu]"));
    QString resultat;
    bool place = false;
    qsizetype i = 0;
    while (i < motif.size()) {
        if (motif[i] == QLatin1Char('%') && i + 1 < motif.size() && motif[i + 1] == QLatin1Char('%')) {
            resultat += QLatin1Char('%');
            i += 2;
            continue;
        }
        if (motif[i] == QLatin1Char('%') && !place) {
            const QRegularExpressionMatch m
                = champ.match(motif, i, QRegularExpression::NormalMatch,
                              QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch()) {
                QString champFormat = QStringLiteral("%") + m.captured(1) + m.captured(2);
                if (m.capturedStart(3) >= 0)
                    champFormat += QLatin1Char('.') + m.captured(3);
                champFormat += QLatin1Char('d');
                resultat += QString::asprintf(champFormat.toLatin1().constData(), n);
                place = true;
                i = m.capturedEnd(0);
                continue;
            }
        }
        resultat += motif[i];
        ++i;
    }
    // Sans champ, le numéro s'ajoute : sinon tous les noms seraient pareils.
    if (!place)
        resultat += QString::number(n);
    return resultat;
}

QString NomNormalise(const QString& PF)
{
    return CheminAbsoluReseau(PF.trimmed()).toUpper().trimmed();
}

// Vrai quand les deux chemins désignent le même fichier existant.
bool MemeFichier(const QString& a, const QString& b)
{
    if (CheminAbsoluReseau(a) == CheminAbsoluReseau(b))
        return true;
    const QFileInfo fa(a), fb(b);
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

} // namespace

// ---------------------------------------------------------------- TCtrlFic

bool TCtrlFic::Modified() const
{
    return FCompDoUndo ? FCompDoUndo->Modified() : FModified;
}

void TCtrlFic::SetModified(bool valeur)
{
    if (FCompDoUndo)
        FCompDoUndo->SetModified(valeur);
    else
        FModified = valeur;
}

// ---------------------------------------------------------------- Opération en cours

// Tant qu'une opération (ou une question) du gestionnaire tourne, la copie
// automatique attend ; elle part au moment libre qui suit la dernière. OnMaj
// termine chaque opération, qu'elle réussisse, échoue ou lève une erreur.
class TDocFich::TOperation {
public:
    explicit TOperation(TDocFich& df, bool avecMaj = true)
        : F(df)
        , FAvecMaj(avecMaj)
    {
        ++F.FOperations;
    }
    ~TOperation()
    {
        if (FAvecMaj)
            F.Maj();
        if (--F.FOperations == 0) {
            if (F.FSvgDue)
                F.PrevoirMomentLibre();
            if (!F.FMessagesInstance.isEmpty())
                QTimer::singleShot(0, &F, [df = &F] {
                    if (df->FOperations == 0 && !df->FMessagesInstance.isEmpty())
                        df->MessageInstance(df->FMessagesInstance.takeFirst());
                });
        }
    }
    TOperation(const TOperation&) = delete;
    TOperation& operator=(const TOperation&) = delete;

private:
    TDocFich& F;
    bool FAvecMaj;
};

// ---------------------------------------------------------------- TDocFich

TDocFich::TDocFich(QObject* AOwner)
    : QObject(AOwner)
    , ArgumentsLC(QCoreApplication::instance() ? QCoreApplication::arguments().mid(1)
                                               : QStringList())
    , FTimer(new QTimer(this))
{
    FTimer->setObjectName(QStringLiteral("TimSvgAuto"));
    connect(FTimer, &QTimer::timeout, this, [this] { TimSvgAutoTimer(); });
}

TDocFich::~TDocFich() = default;

void TDocFich::SetDelaiSvgAuto(int minutes)
{
    FDelaiSvgAuto = minutes;
    // À 0 ms, une minuterie Qt battrait sans fin : 0 l'arrête.
    if (minutes <= 0) {
        FTimer->stop();
        return;
    }
    FTimer->setInterval(qMin(minutes, INT_MAX / 60000) * 60000);
    FTimer->start();
}

void TDocFich::SetFiltreModeles(const QString& valeur)
{
    FFiltreModeles = valeur.trimmed().isEmpty() ? QString() : CheminAbsoluReseau(valeur.trimmed());
}

void TDocFich::SetDirDossDefaut(const QString& valeur)
{
    // Vide reste vide : la première ouverture fixera le dossier.
    FDirDossDefaut = valeur.trimmed().isEmpty() ? QString() : NormaliserDossier(valeur);
    if (!FDirDossDefaut.isEmpty() && !FDirDossDefaut.endsWith(QLatin1Char('/')))
        FDirDossDefaut += QLatin1Char('/');
}

QString TDocFich::PathFichier() const
{
    return FActif ? FActif->FPathF : QString();
}

bool TDocFich::DocNouveau() const
{
    return FActif && FActif->FDocNouveau;
}

void TDocFich::SetDocNouveau(bool valeur)
{
    if (FActif)
        FActif->FDocNouveau = valeur;
}

bool TDocFich::LectureSeule() const
{
    return FActif && FActif->FLectureSeule;
}

void TDocFich::SetLectureSeule(bool valeur)
{
    if (FActif)
        FActif->FLectureSeule = valeur;
}

bool TDocFich::Modified() const
{
    return FActif && FActif->Modified();
}

void TDocFich::SetModified(bool valeur)
{
    if (FActif)
        FActif->SetModified(valeur);
}

void TDocFich::Maj()
{
    if (!OnMaj)
        return;
    try {
        OnMaj();
    } catch (const std::exception& e) {
        Montrer(e);
    }
}

void TDocFich::Montrer(const std::exception& e)
{
    const auto* erreur = dynamic_cast<const EErreur*>(&e);
    Interaction().Message(erreur ? erreur->Message() : QString::fromUtf8(e.what()));
}

int TDocFich::ModeVerrou() const
{
    return VerrouillerAcces == vfNomPC ? 1 : 2;
}

// ---------------------------------------------------------------- Ligne de commande

void TDocFich::LireLigneCommande()
{
    // Un paramètre est « / », des lettres et des chiffres, puis « : » et
    // une valeur s'il y en a une : un chemin absolu, qui commence ici par
    // « / », n'en est pas un.
    static const QRegularExpression parametre(QStringLiteral("^/([\\p{L}\\p{N}]+)(?::(.*))?$"),
                                              QRegularExpression::DotMatchesEverythingOption);
    FParamsLC.clear();
    FDocLC.clear();
    for (qsizetype i = 0; i < ArgumentsLC.size(); ++i) {
        const QString& arg = ArgumentsLC[i];
        if (arg.isEmpty())
            break;
        const QRegularExpressionMatch m = parametre.match(arg);
        // Le document est le premier argument qui n'est pas un paramètre,
        // où qu'il soit : « kalvora /CFG:2 etude.KVR » l'ouvre.
        if (m.hasMatch())
            FParamsLC << m.captured(1).toUpper() + QLatin1Char('=') + m.captured(2);
        else if (FDocLC.isEmpty())
            FDocLC = CheminAbsoluReseau(arg);
    }
}

bool TDocFich::Switch(const QString& nom) const
{
    return FParamsLC.contains(nom.toUpper() + QLatin1Char('='));
}

QString TDocFich::ValeurParam(const QString& nom) const
{
    const QString prefixe = nom.toUpper() + QLatin1Char('=');
    for (const QString& p : FParamsLC)
        if (p.startsWith(prefixe))
            return p.mid(prefixe.size());
    return {};
}

// ---------------------------------------------------------------- Début et fin

void TDocFich::DebutAppli(QChar modeInstance)
{
    try {
        TOperation op(*this);
        LireLigneCommande();
        if (modeInstance != QLatin1Char(' '))
            InstanceUnique = modeInstance == QLatin1Char('U');
        if (InstanceUnique && !EtapeInstanceUnique())
            return;
        FDirAppli = DossierAppli();
        FDirInitial = QDir::currentPath();
        FDirWin = QDir::rootPath();
        FDirWinTemp = QDir::tempPath();
        if (!NomFicAide.trimmed().isEmpty())
            FFichierAide = DossierAppli() + NomFicAide;
        FConfigActive = 0;
        if (CompWinReg) {
            bool ok = false;
            const int n = ValeurParam(QStringLiteral("CFG")).toInt(&ok);
            FConfigActive = ok ? n : 0;
            CompWinReg->ChargeReg(FConfigActive);
        }
        CreerSousMenuNouveau();
        if (OnDebutAppli)
            OnDebutAppli();
        if (!FDocLC.isEmpty())
            AutoOuvrir(FDocLC);
        else if (AutoOuvrirRecent && !FRecents.isEmpty())
            CliquerRecent(FRecents.first());
    } catch (const std::exception& e) {
        Montrer(e);
    }
}

bool TDocFich::EtapeInstanceUnique()
{
    FInstance = std::make_unique<TInstanceUnique>();
    FInstance->MarquerInstance(
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUpper());
    if (FInstance->InstancePrecedente()) {
        // L'autre instance passe au premier plan et reçoit le document ;
        // celle-ci s'efface sans rien ranger.
        FInstance->EnvoyerAInstancePrecedente(TransfererParam ? FDocLC : QString());
        FInstance.reset();
        CompWinReg = nullptr;
        if (QObject* fenetre = parent();
            fenetre && fenetre->metaObject()->indexOfSlot("close()") >= 0)
            QMetaObject::invokeMethod(fenetre, "close", Qt::QueuedConnection);
        return false;
    }
    FInstance->OnMessage = [this](const QString& PF) { MessageInstance(PF); };
    return true;
}

void TDocFich::MessageInstance(const QString& PF)
{
    // Arrivé pendant une opération (un dialogue modal, l'attente d'un
    // verrou), il attend qu'elle finisse.
    if (FOperations > 0) {
        FMessagesInstance << PF;
        return;
    }
    try {
        if (QObject* fenetre = parent(); fenetre && fenetre->metaObject()->indexOfSlot("raise()") >= 0)
            QMetaObject::invokeMethod(fenetre, "raise");
        // Le même document ne fait que passer au premier plan ; un autre est
        // ouvert comme depuis la liste des récents, après la question sur
        // les modifications du document actif.
        if (PF.trimmed().isEmpty() || Path2HF(PF))
            return;
        CliquerRecent(CheminAbsoluReseau(PF));
    } catch (const std::exception& e) {
        Montrer(e);
    }
}

void TDocFich::FinAppli()
{
    try {
        if (CompWinReg)
            CompWinReg->RangeReg(FConfigActive);
    } catch (const std::exception& e) {
        Montrer(e);
    }
    for (const QString& f : std::as_const(FFichiersSvg))
        QFile::remove(f);
    FFichiersSvg.clear();
    FTimer->stop();
    FInstance.reset();
}

// ---------------------------------------------------------------- Questions et fermeture

bool TDocFich::DemanderEnregistrement()
{
    TOperation op(*this, false);
    if (!FActif || !FActif->Modified())
        return true;
    const QString nom = FActif->FDocNouveau ? FActif->PathNv : FActif->FPathF;
    switch (Interaction().QuestionOuiNonAnnuler(nom + QStringLiteral(" : \r") + TexteModifications)) {
    case TReponse::Annuler:
        return false;
    case TReponse::Non:
        return true;
    case TReponse::Oui:
        break;
    }
    // Un enregistrement qui lève une erreur est un échec : le document
    // reste ouvert, et l'erreur est montrée ici puisque la question n'a
    // personne au-dessus pour la montrer.
    try {
        return FActif->FLectureSeule ? EnregistrerSous() : Enregistrer();
    } catch (const std::exception& e) {
        Montrer(e);
        return false;
    }
}

void TDocFich::FermerDocActif()
{
    TOperation op(*this);
    if (!FActif)
        return;
    std::unique_ptr<TCtrlFic> HF = std::move(FActif);
    // Fermé, le document n'a plus de copie à reprendre : elle ferait croire
    // à un arrêt anormal à sa prochaine ouverture.
    SupprimerCopieAuto(HF.get());
    const auto liberer = [&HF] {
        if (!HF->FLectureSeule)
            DeverrouillerAccesAuFichier(HF->FPathF);
    };
    try {
        HF->SetModified(false);
        if (OnInit)
            OnInit();
    } catch (...) {
        liberer();
        throw;
    }
    liberer();
}

bool TDocFich::Fermer(bool CheckSiModifie)
{
    TOperation op(*this);
    if (CheckSiModifie && !DemanderEnregistrement())
        return false;
    FermerDocActif();
    return true;
}

// ---------------------------------------------------------------- Nouveau et ouverture

bool TDocFich::Nouveau()
{
    TOperation op(*this);
    if (!DemanderEnregistrement())
        return false;
    FermerDocActif();
    auto HF = std::make_unique<TCtrlFic>();
    QString PathModele;
    if (!FModeleChoisi.trimmed().isEmpty())
        PathModele = DecomposerChemin(FFiltreModeles).dossier + FModeleChoisi;
    const QString motif = FormatNouveau.isEmpty() ? QStringLiteral("Nouveau%d") : FormatNouveau;
    do {
        ++FCompteurNouveaux;
        HF->PathNv = FDirDossDefaut + FormaterNomNouveau(motif, FCompteurNouveaux)
                     + QLatin1Char('.') + ExtensionFichiers;
    } while (QFileInfo::exists(HF->PathNv));
    if (!OnNouveau)
        return false;
    QString PF = HF->PathNv;
    TDoUndo* DU = nullptr;
    bool ok = true;
    OnNouveau(PathModele, PF, HF.get(), DU, ok);
    if (!ok)
        return false;
    HF->PathNv = PF;
    HF->FCompDoUndo = DU;
    HF->FDocNouveau = true;
    HF->FLectureSeule = false;
    HF->SetModified(false);
    FActif = std::move(HF);
    if (EnregistrerNouveau)
        return EnregistrerFic(FActif.get());
    return true;
}

bool TDocFich::Ouvrir(const QString& Nom)
{
    TOperation op(*this);
    if (!DemanderEnregistrement())
        return DocActif();
    FermerDocActif();
    if (!Nom.isEmpty()) {
        LireFichier(CheminAbsoluReseau(Nom));
    } else {
        const QString titre = TitDialOuv.isEmpty() ? QStringLiteral("ouvrir le document") : TitDialOuv;
        const QString choisi = Interaction().NomFichierOuvrir(titre, FDirDossDefaut, FiltreFichiers);
        if (!choisi.isEmpty()) {
            const QString PF = CheminAbsoluReseau(choisi);
            if (LireFichier(PF) && FDirDossDefaut.isEmpty())
                SetDirDossDefaut(DecomposerChemin(PF).dossier);
        }
    }
    return DocActif();
}

bool TDocFich::AutoOuvrir(const QString& PF)
{
    TOperation op(*this);
    // Sans document actif (le début du programme), la lecture seule. Avec un
    // document, il serait remplacé sans question et son verrou perdu : il
    // passe d'abord par la question et la fermeture.
    if (FActif) {
        if (!DemanderEnregistrement())
            return false;
        FermerDocActif();
    }
    return LireFichier(PF);
}

bool TDocFich::LireFichier(const QString& PF)
{
    TOperation op(*this);
    const QFileInfo fi(PF);
    if (PF.trimmed().isEmpty() || !fi.exists() || fi.isDir() || !OnLire)
        return false;
    auto HF = std::make_unique<TCtrlFic>();
    bool ok = true;
    int mode = 0;
    if (FichierEnLectureSeule(PF)) {
        if (!Interaction().QuestionOuiNon(TexteLectureSeule))
            return false;
        HF->FLectureSeule = true;
        mode = 4;
    } else if (Path2HF(PF)) {
        ok = QuestionOuiNon(PF + QStringLiteral(" :\r") + TexteDejaOuvert);
        HF->FLectureSeule = true;
        mode = 4;
    } else if (VerrouillerAcces != vfAucun && !VerrouillerAccesAuFichier(PF, ModeVerrou())) {
        // Sans droit d'écriture dans le dossier, le verrou ne peut être posé
        // et le document ne pourrait pas être enregistré : c'est ce qui est
        // dit, et non un autre utilisateur qui n'existe pas.
        const QString dossier = MessageDossierNonInscriptible(PF);
        ok = QuestionOuiNon(PF + QStringLiteral(" :\r")
                            + (dossier.isEmpty() ? TexteEnCoursOuvert : dossier + QStringLiteral("\r") + TexteOuvrirEnLectureSeule));
        HF->FLectureSeule = true;
        mode = 4;
    }
    if (ok) {
        bool modif = false;
        TDoUndo* DU = nullptr;
        try {
            OnLire(PF, HF.get(), mode, DU, ok, modif);
        } catch (const std::exception& e) {
            Montrer(e);
            ok = false;
        }
        if (ok) {
            HF->FDocNouveau = false;
            HF->FCompDoUndo = DU;
            AjouterRecent(PF);
            PutHistoFAussitot();
            HF->FPathF = PF;
            HF->SetModified(modif);
            FActif = std::move(HF);
        }
    }
    if (!ok) {
        if (!HF->FLectureSeule)
            DeverrouillerAccesAuFichier(PF);
        return false;
    }
    if (OnAfterLire)
        OnAfterLire();
    return true;
}

TCtrlFic* TDocFich::Path2HF(const QString& PF) const
{
    if (!FActif || PF.trimmed().isEmpty())
        return nullptr;
    return NomNormalise(FActif->FPathF) == NomNormalise(PF) ? FActif.get() : nullptr;
}

// ---------------------------------------------------------------- Enregistrement

bool TDocFich::Enregistrer()
{
    TOperation op(*this);
    if (!FActif)
        return true;
    return EnregistrerFic(FActif.get());
}

bool TDocFich::EnregistrerFic(TCtrlFic* HF)
{
    if (SansEspaces(HF->FPathF).isEmpty() || HF->FLectureSeule)
        return EnregistrerSous();
    // Le .bak ne change qu'une fois le nouveau fichier écrit : une
    // écriture manquée (disque plein, dossier protégé) laisse le document
    // et son .bak tels qu'ils étaient. L'ancien contenu est donc lu avant.
    const QString PF = HF->FPathF;
    const bool avecBak = !FExtBak.isEmpty() && QFileInfo::exists(PF);
    QByteArray ancien;
    bool ancienLu = false;
    if (avecBak) {
        QFile source(PF);
        ancienLu = source.open(QIODevice::ReadOnly);
        if (ancienLu) {
            ancien = source.readAll();
            ancienLu = source.error() == QFileDevice::NoError;
        }
    }
    if (!EcrireFichier(QString(), HF))
        return false;
    if (avecBak && !(ancienLu && FaireBak(PF, ancien)))
        Interaction().Message(TexteErreurBak + PF);
    return true;
}

bool TDocFich::FaireBak(const QString& PF, const QByteArray& ancien)
{
    QString suffixe = FExtBak;
    const bool ajoute = suffixe.startsWith(QLatin1Char('+'));
    if (ajoute)
        suffixe.remove(0, 1);
    while (suffixe.startsWith(QLatin1Char('.')))
        suffixe.remove(0, 1);
    suffixe = suffixe.trimmed();
    QString bak;
    if (ajoute) {
        bak = PF + QLatin1Char('.') + suffixe;
    } else {
        const TPartiesChemin p = DecomposerChemin(PF);
        bak = p.dossier + p.nom + QLatin1Char('.') + suffixe;
    }
    QSaveFile copie(bak);
    // La taille relue : un disque plein tronque sans toujours le dire.
    const bool ok = copie.open(QIODevice::WriteOnly) && copie.write(ancien) == ancien.size() && copie.flush()
                    && copie.size() == ancien.size() && copie.commit();
    if (!ok)
        copie.cancelWriting();
    return ok;
}

bool TDocFich::AppelerEcrire(const QString& PF, TCtrlFic* HF, int mode, bool& modif)
{
    // L'écriture du document le marque enregistré, copies comprises, avant
    // même de savoir si elle aboutit : une copie automatique ou une écriture
    // manquée doit lui rendre son état modifié.
    const bool modifieAvant = HF->Modified();
    const auto retablir = [HF, modifieAvant] {
        if (modifieAvant && !HF->Modified())
            HF->SetModified(true);
    };
    TDoUndo* DU = HF->FCompDoUndo;
    bool ok = true;
    modif = false;
    try {
        OnEcrire(PF, HF, mode, DU, ok, modif);
    } catch (...) {
        retablir();
        throw;
    }
    if (!ok || mode == 3)
        retablir();
    return ok;
}

bool TDocFich::EcrireFichier(const QString& PF, TCtrlFic* HF)
{
    TOperation op(*this);
    const bool nouveauNom = !SansEspaces(PF).isEmpty();
    const QString cible = nouveauNom ? PF : HF->FPathF;
    if (!OnEcrire)
        return false;
    // Le verrou du nouveau nom est pris d'abord ; l'ancien n'est rendu
    // qu'une fois l'écriture faite, le nouveau l'est si elle échoue.
    bool verrouNeuf = false;
    if (nouveauNom && VerrouillerAcces != vfAucun) {
        if (!VerrouillerAccesAuFichier(cible, ModeVerrou())) {
            // Le verrou ne se crée pas non plus dans un dossier protégé :
            // c'est alors le dossier qu'il faut nommer.
            const QString dossier = MessageDossierNonInscriptible(cible);
            Interaction().Message(dossier.isEmpty() ? TexteEnCoursRemplace : dossier);
            return false;
        }
        verrouNeuf = true;
    }
    const auto rendreVerrouNeuf = [&] {
        if (verrouNeuf)
            DeverrouillerAccesAuFichier(cible);
    };
    bool modif = false;
    bool ok = false;
    try {
        ok = AppelerEcrire(cible, HF, nouveauNom ? 2 : 1, modif);
    } catch (...) {
        rendreVerrouNeuf();
        throw;
    }
    if (!ok) {
        rendreVerrouNeuf();
        return false;
    }
    if (verrouNeuf && !HF->FLectureSeule && !MemeFichier(HF->FPathF, cible))
        DeverrouillerAccesAuFichier(HF->FPathF);
    // Le fichier écrit tient tout ce que tenait la copie automatique, sous
    // l'ancien nom comme sous le nouveau.
    SupprimerCopieAuto(HF);
    HF->FDocNouveau = false;
    HF->SetModified(modif);
    // Enregistré, le journal repart de zéro : le compte de la dernière copie
    // aussi, sans quoi la prochaine modification, comptée comme celle
    // d'avant, ne serait pas copiée.
    HF->NbModifsFichierSvg = HF->FCompDoUndo ? HF->FCompDoUndo->NbModifsFichierCumulees() : 0;
    AjouterRecent(cible);
    PutHistoFAussitot();
    if (HF->FPathF != cible) {
        HF->FPathF = cible;
        SupprimerCopieAuto(HF);
    }
    // Enregistré sous un nouveau nom, le document est le sien, avec son
    // verrou : il n'est plus en lecture seule.
    if (nouveauNom)
        HF->FLectureSeule = false;
    return true;
}

QString TDocFich::NomEnregistrerSous(const QString& choisi, const QString& filtre, int entree)
{
    const TPartiesChemin p = DecomposerChemin(choisi);
    // Seul le nom passe en minuscules : le dossier d'ici distingue la casse.
    const QString tape = choisi.mid(p.dossier.size()).toLower();
    QString nom = tape;
    const qsizetype point = nom.lastIndexOf(QLatin1Char('.'));
    const QString ext = point >= 0 ? nom.mid(point) : QString();
    if (filtre.toLower().contains(QLatin1Char('*') + ext))
        nom.chop(ext.size());
    const QStringList parties = filtre.split(QLatin1Char('|'));
    const qsizetype rang = 2 * qsizetype(entree) - 1;
    QString extMotif;
    if (rang >= 1 && rang < parties.size()) {
        const QString motif = parties[rang].section(QLatin1Char(';'), 0, 0).trimmed();
        const qsizetype pm = motif.lastIndexOf(QLatin1Char('.'));
        if (pm >= 0)
            extMotif = motif.mid(pm).toLower();
    }
    // Une entrée sans extension réelle (« *.* ») garde le nom tel que tapé.
    if (extMotif.size() < 2 || extMotif.contains(QLatin1Char('*'))
        || extMotif.contains(QLatin1Char('?')))
        return p.dossier + tape;
    return p.dossier + nom + extMotif;
}

bool TDocFich::EnregistrerSous()
{
    TOperation op(*this);
    if (!FActif)
        return false;
    TCtrlFic* HF = FActif.get();
    const QString depart
        = CheminAbsoluReseau(HF->FPathF.isEmpty() ? HF->PathNv : HF->FPathF);
    const TPartiesChemin p = DecomposerChemin(depart);
    const QString filtre = FiltreFichiersEcriture.isEmpty() ? FiltreFichiers : FiltreFichiersEcriture;
    const QString titre = TitDialEnr.isEmpty() ? QStringLiteral("enregistrer le document") : TitDialEnr;
    int entree = 1;
    const QString choisi = Interaction().NomFichierEnregistrer(
        titre, p.dossier, depart.mid(p.dossier.size()), filtre, ExtensionFichiers, entree);
    if (choisi.isEmpty())
        return false;
    const QString nom = NomEnregistrerSous(CheminAbsoluReseau(choisi), filtre, entree);
    if (QFileInfo::exists(nom) && !Interaction().QuestionOuiNon(nom + TexteExisteDeja))
        return false;
    // Une question a pu laisser passer la fermeture du document.
    if (FActif.get() != HF)
        return false;
    return EcrireFichier(nom, HF);
}

bool TDocFich::Renommer()
{
    TOperation op(*this);
    if (!FActif)
        return false;
    const QString ancien = FActif->FPathF;
    if (!EnregistrerSous())
        return false;
    // L'ancien fichier part, sauf s'il est celui qu'on vient d'écrire.
    if (!ancien.isEmpty() && FActif && !MemeFichier(ancien, FActif->FPathF))
        QFile::remove(ancien);
    return true;
}

// ---------------------------------------------------------------- Récents

void TDocFich::AjouterRecent(const QString& PF)
{
    if (!EltMenuRecents)
        return;
    int ancien = -1;
    const QString cle = PF.toLower();
    for (qsizetype i = 0; i < FRecents.size(); ++i)
        if (FRecents[i].toLower() == cle) {
            ancien = int(i);
            break;
        }
    if (ancien >= 0) {
        FRecents.removeAt(ancien);
    } else if (MaxHisto > 0) {
        while (FRecents.size() >= MaxHisto) {
            FRecents.removeLast();
            EltMenuRecents->SupprimerEntree(int(FRecents.size()));
        }
    }
    FRecents.prepend(PF);
    EltMenuRecents->EntreeEnTete(ancien, PF);
}

QString TDocFich::TexteVirgules(const QStringList& liste)
{
    if (liste.size() == 1 && liste.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList morceaux;
    for (const QString& s : liste) {
        bool guillemets = false;
        for (const QChar c : s)
            if (c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('"')
                || (c.unicode() >= 1 && c.unicode() <= 0x1F)) {
                guillemets = true;
                break;
            }
        if (guillemets) {
            QString t = s;
            t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            morceaux << QLatin1Char('"') + t + QLatin1Char('"');
        } else {
            morceaux << s;
        }
    }
    return morceaux.join(QLatin1Char(','));
}

QStringList TDocFich::ListeVirgules(const QString& texte)
{
    QStringList liste;
    const auto blanc = [](QChar c) { return c.unicode() >= 1 && c.unicode() <= 0x20; };
    qsizetype i = 0;
    const qsizetype n = texte.size();
    while (i < n && blanc(texte[i]))
        ++i;
    while (i < n) {
        QString item;
        if (texte[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (texte[i] == QLatin1Char('"')) {
                    if (i + 1 < n && texte[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += texte[i++];
            }
        } else {
            while (i < n && !blanc(texte[i]) && texte[i] != QLatin1Char(','))
                item += texte[i++];
        }
        liste << item;
        while (i < n && blanc(texte[i]))
            ++i;
        if (i < n && texte[i] == QLatin1Char(',')) {
            if (i + 1 == n)
                liste << QString();
            do
                ++i;
            while (i < n && blanc(texte[i]));
        }
    }
    return liste;
}

void TDocFich::PutHistoF()
{
    if (!CompWinReg || !EltMenuRecents || NomHisto.isEmpty())
        return;
    CompWinReg->PutStr(NomHisto, TexteVirgules(FRecents.mid(0, NbRecentsRanges)));
}

void TDocFich::PutHistoFAussitot()
{
    if (!CompWinReg || !EltMenuRecents || NomHisto.isEmpty())
        return;
    CompWinReg->PutStrAussitot(NomHisto, TexteVirgules(FRecents.mid(0, NbRecentsRanges)));
}

void TDocFich::GetHistoF()
{
    if (!CompWinReg || !EltMenuRecents || NomHisto.isEmpty())
        return;
    const QStringList liste = ListeVirgules(CompWinReg->GetStr(NomHisto));
    for (qsizetype i = liste.size() - 1; i >= 0; --i)
        if (!liste[i].trimmed().isEmpty())
            AjouterRecent(liste[i]);
}

void TDocFich::CliquerRecent(const QString& PF)
{
    try {
        TOperation op(*this);
        if (!DemanderEnregistrement())
            return;
        FermerDocActif();
        LireFichier(PF);
    } catch (const std::exception& e) {
        Montrer(e);
    }
}

// ---------------------------------------------------------------- Modèles

void TDocFich::CreerSousMenuNouveau()
{
    if (EltMenuNouveau)
        EltMenuNouveau->CreerSousMenu();
}

QStringList TDocFich::FichiersModeles() const
{
    QStringList noms;
    if (!FFiltreModeles.isEmpty())
        ChercherFichiers(FFiltreModeles, 0, 0, false, noms);
    return noms;
}

void TDocFich::CliquerModele(const QString& nomModele, const std::function<void()>& commandeNouveau)
{
    try {
        TOperation op(*this);
        FModeleChoisi = nomModele;
        if (commandeNouveau)
            commandeNouveau();
        else
            Nouveau();
    } catch (const std::exception& e) {
        Montrer(e);
    }
}

// ---------------------------------------------------------------- Enregistrement automatique

void TDocFich::TimSvgAutoTimer()
{
    FSvgDue = true;
    PrevoirMomentLibre();
}

void TDocFich::PrevoirMomentLibre()
{
    // Une opération en cours la reprendra en finissant.
    if (FPasLibrePrevu || FOperations > 0)
        return;
    FPasLibrePrevu = true;
    QTimer::singleShot(0, this, [this] { MomentLibre(); });
}

void TDocFich::MomentLibre()
{
    FPasLibrePrevu = false;
    if (!FSvgDue || FOperations > 0)
        return;
    FTimer->stop();
    {
        TOperation op(*this, false);
        try {
            SauvegardeAuto(FActif.get());
        } catch (const std::exception&) {
            Interaction().Message(TexteErreurSvgAuto);
        }
        FSvgDue = false;
    }
    if (FDelaiSvgAuto > 0)
        FTimer->start();
}

QString TDocFich::NomCopieAuto(const TCtrlFic* HF) const
{
    const QString base = HF->FPathF.isEmpty()
                             ? QDir::current().absoluteFilePath(QStringLiteral("non enregistré.")
                                                                + ExtensionFichiers)
                             : HF->FPathF;
    return base + QStringLiteral(".SVG");
}

void TDocFich::SupprimerCopieAuto(const TCtrlFic* HF)
{
    // Seules les copies de cette session : une copie laissée par un arrêt
    // anormal et gardée par l'utilisateur (« Annuler ») reste.
    if (!HF)
        return;
    const QString nom = NomCopieAuto(HF);
    if (FFichiersSvg.removeAll(nom) > 0)
        QFile::remove(nom);
}

void TDocFich::SauvegardeAuto(TCtrlFic* HF)
{
    // Un document en lecture seule appartient à un autre : sa copie
    // écraserait celle du détenteur, puis l'effacerait.
    if (!HF || !OnEcrire || !HF->FCompDoUndo || HF->FLectureSeule)
        return;
    if (HF->FCompDoUndo->NbModifsFichierCumulees() == HF->NbModifsFichierSvg)
        return;
    const QString nom = NomCopieAuto(HF);
    if (!FFichiersSvg.contains(nom))
        FFichiersSvg << nom;
    bool modif = false;
    if (AppelerEcrire(nom, HF, 3, modif))
        HF->NbModifsFichierSvg = HF->FCompDoUndo->NbModifsFichierCumulees();
}
