#pragma once
// Onglets porteurs d'objets : la barre d'onglets dont chaque onglet possède
// un objet dérivé de TObjTab (le premier, la page générale « PG », puis un
// calcul par onglet). Elle donne au contrôleur de données les objets à
// éditer (les onglets sélectionnés) et offre les opérations du menu des
// onglets, chacune enregistrée dans les piles du contrôleur et exécutée ici
// pour l'annulation et le rétablissement.
//
// Possession : un seul conteneur possède tous les objets de la barre et de
// la réserve des onglets retirés (gardés pour annuler et rétablir), hors
// ObjetPG. La barre, la réserve et le tampon de couper-copier ne gardent que
// des identités, retrouvées dans ce conteneur : une identité inconnue ne
// mène jamais à un pointeur.
#include "binding/CDataControl.h"
#include "binding/CTabsZK.h"
#include "util/ObjTab.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TdcTabControl : public TCustomTabsZK, public TTabControl {
    Q_OBJECT
public:
    // Le gestionnaire range un objet neuf dans ot (la fenêtre de base fait
    // un calcul) ; sans lui, ou s'il n'en range pas, un TObjTab simple.
    using TOnGetNouvelObjet = std::function<void(QObject* Sender, std::unique_ptr<TObjTab>& ot)>;

    explicit TdcTabControl(QWidget* parent = nullptr);
    ~TdcTabControl() override;

    TOnGetNouvelObjet OndcGetNouvelObjet;

    TDataControl* DataControl() const { return FDataControl; }
    void SetDataControl(TDataControl* dc) { FDataControl = dc; }
    TObjTab* ObjetPG() const { return FOTPG.get(); }

    void ClearObjects();
    void InitPG();
    void Init();
    void RendreVisible(int ix);
    // Le tampon des onglets coupés ou copiés, ou des copies gardées d'un
    // document fermé depuis.
    bool TabsAColler() const { return !FTabsCC.isEmpty() || !FTamponGarde.empty(); }
    // Ce que l'utilisateur lit d'une opération d'onglets (sa charge) :
    // « onglet ajouté : nom »… ; vide pour une charge inconnue.
    QString DescriptionAction(const QString& payload) const;

    // Seulement quand la barre n'a qu'un onglet : un onglet par objet, dans
    // l'ordre, nommé par son nomtab ; la barre les prend tous (ap est vidé).
    // Sinon rien n'est pris et faux est rendu : les objets restent à
    // l'appelant.
    bool AddTOs(std::vector<std::unique_ptr<TObjTab>>& ap);
    // Ce que rend TFichPb::CederCalculs, par exemple.
    template <class T>
    bool AddTOs(std::vector<std::unique_ptr<T>>& ap)
    {
        std::vector<std::unique_ptr<TObjTab>> objets;
        objets.reserve(ap.size());
        for (auto& o : ap)
            objets.push_back(std::move(o));
        const bool pris = AddTOs(objets);
        if (!pris)
            for (std::size_t i = 0; i < ap.size(); ++i)
                ap[i].reset(static_cast<T*>(objets[i].release()));
        else
            ap.clear();
        return pris;
    }

    ArrayOfPointer ExclurePG(const ArrayOfPointer& ap) const;
    ArrayOfPointer ObjTabs() const;
    ArrayOfPointer ObjTabsSel() const override;
    void SetObjSel(const ArrayOfPointer& ap) override;

    void CouperTab();
    void CopierTab();
    void CollerAvant();
    void CollerEnFin();
    void DupliquerEnFin();
    void Supprimer();
    TObjTab* Ajouter(bool EnFin);
    void Renommer();
    void AnnulerRetablir(int UR, const QString& payload) override;

    bool CanChangeSel(int ixNvTab, const QString& SelSrt) override;

    // Pour les vérifications : la réserve (identités décimales, la plus
    // récente d'abord), le nombre d'objets possédés hors ObjetPG, l'objet
    // d'un onglet retrouvé par son identité.
    const QString& TabsSupprimes() const { return FTabsSupprimes; }
    std::size_t NbObjetsPossedes() const { return FPossedes.size(); }
    TObjTab* ObjetTab(int index) const;

private:
    TObjTab* Objet(quint64 id) const;
    static quint64 Id(const TObjTab* o);
    std::unique_ptr<TObjTab> NouvelObjet();
    void RafraichirNoms();
    void Enregistrer(const QString& nom, const QString& payload);
    void EmpilerOppose(int UR, const QString& nom, const QString& payload);
    void MettreEnReserve(quint64 id);
    void SortirDeReserve(quint64 id);
    bool EnReserve(quint64 id) const;
    QList<quint64> ReserveIds() const;
    void Coller(quint64 idCible);
    void DeposerTabs(int ix);
    void SupprimerPaires(const QList<QPair<int, quint64>>& paires);
    void Reconstruire(const QList<quint64>& ids);
    void AjouterALaPosition(int pos, quint64 id);
    bool DemanderNom(const QString& titre, const QString& invite, QString& nom);
    // Nom d'une copie : la base suivie de « (2) », « (3) »… au premier qui
    // n'est ni sur la barre ni dans pris ; la base seule d'abord quand
    // baseLibre.
    QString NomLibre(const QString& base, bool baseLibre, const QStringList& pris) const;
    QString NomsDe(const QList<quint64>& ids) const;
    // Le tampon devient des copies gardées hors du document, avant que ses
    // objets ne soient libérés.
    void GarderTampon();

    QPointer<TDataControl> FDataControl;
    std::unique_ptr<TObjTab> FOTPG;
    QString FTabsSupprimes;
    QList<quint64> FTabsCC;
    // Copies du tampon faites à la fermeture de leur document : un coller
    // dans le document suivant les copie à leur tour.
    std::vector<std::unique_ptr<TObjTab>> FTamponGarde;
    bool FcouperTabs = false;
    // Tous les objets de la barre et de la réserve, hors ObjetPG.
    std::unordered_map<quint64, std::unique_ptr<TObjTab>> FPossedes;
};
