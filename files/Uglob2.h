#pragma once
// Le document de calculs : un mémo, un bloc de données globales et la liste
// ordonnée des calculs, un par onglet. TFichPb est le document en mémoire :
// son en-tête (TFileHeader) lit et écrit le fichier et le rappelle pour le
// corps ; il tient aussi le journal du document et dit s'il a changé.
// TCalcul est un calcul : l'objet d'un onglet, avec son enregistrement et son
// propre journal.
//
// Corps écrit (chaque ligne finit par CR LF ; blocs délimités
// « < délimstr X > ») :
//   5_3                     version du corps _ version du bloc d'un calcul
//   bloc du mémo
//   bloc des données globales
//   un bloc par calcul, dans l'ordre des onglets : nom de l'onglet, CR LF,
//   puis le bloc de l'enregistrement
// Les corps plus anciens (4 : calculs sans bloc englobant ; moins de 4 : sans
// mémo délimité) se lisent encore.
#include "binding/CDoUndo.h"
#include "calc/UinterfaceAppli.h"
#include "files/CFileHeader.h"
#include "util/ObjTab.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QIODevice;

// Versions écrites par SaveToString.
constexpr int VersionCorps = 5;

// Vrai quand la ligne est une ligne de version de corps que LoadFromString
// sait lire : « v_w », v de 1 à VersionCorps, w de 1 à VersionIA. Un
// fichier sans signature qui commence ainsi est un corps sans en-tête.
bool VersionCorpsConnue(const QString& ligne);

class TCalcul : public TObjTab {
public:
    // Un calcul neuf : journal, puis enregistrement initialisé (InitDA) dont
    // le calcul est le propriétaire.
    TCalcul();
    ~TCalcul() override;

    // Un calcul lu en tête de S (qui perd ce qui est lu), état de calcul 0 et
    // non modifié. Une erreur de lecture remonte ; nomLu reçoit alors le nom
    // de l'onglet s'il a pu être lu, pour que l'appelant le cite.
    static std::unique_ptr<TCalcul> CreateFromStr(QString& S, int vbase, int versionIA,
                                                  QString* nomLu = nullptr);
    // Un calcul du fichier qui n'a pu être lu : texteBrut est son bloc tel
    // qu'il est dans le fichier, raison dit pourquoi il ne se lit pas.
    static std::unique_ptr<TCalcul> CreerIllisible(const QString& nom, const QString& texteBrut,
                                                   const QString& raison);

    // Nom de la source suivi de « (2) » et copie de son enregistrement (ou,
    // pour un calcul illisible, de son texte). Une source qui n'est pas un
    // calcul lève EErrConversion « mauvaise assignation à TCalcul », sans
    // rien changer.
    void Assign(const TObjTab* src) override;

    // Le bloc du calcul dans le corps du fichier ; celui d'un calcul
    // illisible est son texte lu, à l'octet près. Le délimiteur du bloc
    // n'est pas non plus aEviter.
    QString SaveToStr(const QString& aEviter = QString()) const;

    // Un calcul illisible n'a pas d'enregistrement valable : il n'est ni
    // montré dans la fenêtre de calcul, ni lu depuis elle, ni calculé, et il
    // est réécrit tel qu'il a été lu pour que rien ne s'en perde.
    bool Illisible() const { return FIllisible; }
    const QString& TexteIllisible() const { return FTexteIllisible; }
    const QString& RaisonIllisible() const { return FRaisonIllisible; }

    bool ValiderDonnees();
    // Sans validation, ou quand les données sont valides, le calcul ; sinon
    // l'état de calcul passe à -1 (refusé).
    void Calculer(bool AvecValidation);
    void AfficherDonnees();
    // Lit la fenêtre dans l'enregistrement, seulement une fois le calcul
    // montré au moins une fois.
    void LireFiche();
    // État du dernier calcul (0, -1 ou 1).
    int EtatCalcul() const;

    // Déclarés dans cet ordre : le journal, dont les rappels consultent
    // l'enregistrement, est détruit le premier.
    std::unique_ptr<TDonneesAppli> DAP;
    std::unique_ptr<TDoUndo> DU;

private:
    bool FIllisible = false;
    QString FTexteIllisible;
    QString FRaisonIllisible;
};

// Un calcul du fichier qui n'a pu être lu, pour le message d'ouverture : son
// nom d'onglet, ou « calcul n° k » quand le nom lui-même ne se lit pas.
struct TCalculIllisible {
    QString nomtab;
    QString raison;
};

class TFichPb {
public:
    TFichPb();
    ~TFichPb();
    TFichPb(const TFichPb&) = delete;
    TFichPb& operator=(const TFichPb&) = delete;

    // Document vide, sans chemin, journal vidé, non modifié.
    void Init();

    // Lit le fichier PF (en-tête puis corps). ok est faux, et ErreurLecture
    // dit pourquoi, quand la lecture échoue ; aucune erreur ne remonte. Un
    // fichier absent ne lit rien. Un calcul illisible reste dans le document
    // (TCalcul::Illisible) avec son texte, et il est nommé dans
    // CalculsIllisibles.
    void Lire(const QString& PF, bool& ok, bool& modif);
    // Écrit le document dans PF (fichier temporaire renommé sur l'ancien).
    // Les erreurs d'écriture remontent.
    void Ecrire(const QString& PF);

    // Lecteur du corps : mémo, données globales, calculs ajoutés à Calculs.
    void LoadFromString(QString S);
    // Le corps dans la version courante ; le document compte ensuite pour
    // enregistré.
    QString SaveToString();

    // pbCRC := somme du texte de niveau document (version, mémo, données
    // globales) suivi de CRCtabs en décimal.
    void CalCRC();
    // CRCtabs := somme du texte de disposition des onglets, puis CalCRC. La
    // fenêtre de base l'appelle après chaque changement des onglets.
    void CalCRCTabs(const QString& S);

    // Ajoute une référence au calcul, sans le posséder.
    void AddCalcul(TCalcul* C);
    // Calcule chaque calcul lisible, dans l'ordre, sans validation ; apresChaque,
    // quand il est donné, est appelé après chacun (la ligne d'état de la
    // fenêtre de calcul ne garde que le dernier).
    void CalculerTout(const std::function<void(TCalcul&)>& apresChaque = {});

    // Les calculs créés par la lecture appartiennent au document jusqu'à ce
    // qu'un propriétaire les prenne (la barre d'onglets) ; ils restent dans
    // Calculs.
    std::vector<std::unique_ptr<TCalcul>> CederCalculs();

    const QString& GlobData() const { return FGlobData; }
    void SetGlobData(const QString& valeur) { FGlobData = valeur; }

    // Poignée du document ouvert, gardée pour le gestionnaire de documents.
    void* HF = nullptr;
    QString pathF;
    // Journal du document : il est modifié tant que le texte du document,
    // un calcul ou les propriétés de l'en-tête diffèrent de l'enregistré ;
    // le remettre à non modifié reprend toutes ces sommes.
    std::unique_ptr<TDoUndo> DU;
    std::unique_ptr<TFileHeader> FH;
    QString MemoFich;
    quint32 CRCtabs = 0;
    quint32 pbCRCdsk = 0;
    quint32 pbCRC = 0;
    // Les calculs dans l'ordre des onglets (références).
    QList<TCalcul*> Calculs;

    // Calculs du fichier qui n'ont pu être lus (gardés tels quels dans
    // Calculs) : l'appelant doit le dire.
    QList<TCalculIllisible> CalculsIllisibles;
    // Ce que la lecture a dû deviner (ligne de version, mémo aux délimiteurs
    // abîmés repris tel qu'il se lit) : l'appelant doit le dire aussi.
    QStringList AlertesLecture;
    // Raison du dernier échec de Lire.
    QString ErreurLecture;
    // Vrai quand le dernier corps lu était vide ou de la version qui
    // s'écrit : un corps plus ancien est converti au premier enregistrement,
    // et ce qu'il gardait d'illisible se relit ensuite selon la version
    // courante.
    bool LuEnVersionCourante() const
    {
        return !FVersionLue || FVersionLue == std::pair<int, int>(VersionCorps, VersionIA);
    }

private:
    QString FGlobData;
    // Version du dernier corps lu, vide sans corps.
    std::optional<std::pair<int, int>> FVersionLue;
    std::vector<std::unique_ptr<TCalcul>> FCalculsPossedes;

    // Version, mémo et données globales, tels que le corps les écrit.
    QString TexteDocument() const;
    void LireCorps(QIODevice& FS);
    // Lecture qui ne perd aucun calcul d'un corps abîmé (voir Uglob2.cpp).
    void LireCorpsAbime(const QString& S, qsizetype posApresVersion, qsizetype posCalculs,
                        bool enteteSur, int vbase, int versionIA);
};
