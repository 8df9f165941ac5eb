#pragma once
// Barre d'onglets dessinée par elle-même : une rangée d'onglets nommés,
// chacun portant l'identité d'un objet qu'elle ne possède pas, avec une
// sélection multiple, le glisser-déposer des onglets, une vue défilante à
// quatre boutons de navigation et deux styles de dessin. Elle ignore tout des
// objets : TdcTabControl leur donne un sens.
//
// Les trois textes FTabs, Fobjets et FSelTabs décrivent toujours le même
// nombre d'onglets ; FSelTabs (un caractère par onglet) fait foi pour ce
// nombre, parce qu'un seul onglet au nom vide laisserait FTabs vide.
#include <QList>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>
#include <QtGlobal>

#include <array>
#include <functional>

class QPainter;
class QTimer;

// Bouton de navigation : 1 premier, 2 précédent, 3 suivant, 4 dernier. La
// répétition tant qu'il est enfoncé est celle du bouton Qt (400 ms puis
// 100 ms).
class TTabsNavButton : public QToolButton {
    Q_OBJECT
public:
    TTabsNavButton(int index, QWidget* parent);
    int Index() const { return FIndex; }

private:
    int FIndex;
};

class TCustomTabsZK : public QWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;
    // Avant le dessin d'un onglet : le gestionnaire peut changer la couleur
    // du crayon de Cv (celle du nom) et son pinceau, et mettre PeindreFond à
    // vrai pour que le fond de l'onglet soit rempli avec ce pinceau.
    using TDrawTabEvent = std::function<void(QObject* Sender, int ix, QPainter& Cv, bool& PeindreFond)>;
    using TDropTabsEvent = std::function<void(QObject* Sender, int ix)>;
    using TSelectTabEvent = std::function<void(QObject* Sender, int ix, bool& CanSelect)>;

    explicit TCustomTabsZK(QWidget* parent = nullptr);
    ~TCustomTabsZK() override;

    int TabsCount() const { return int(FSelTabs.size()); }
    bool ExisteTab(const QString& nom) const;
    void InfoSelection(int& ixdebsel0, int& nbsel, bool& selcontigue) const;
    QString TCtoStr(bool ycsel) const;

    QString GetTab(int index) const;
    void SetTab(int index, const QString& value);
    void* GetObjet(int index) const;
    void SetObjet(int index, void* value);
    int IndexObjet(void* Obj) const;
    bool GetSelection(int index) const;
    void SetSelection(int index, bool value);

    int AddTab(const QString& value) { return AddTabObjet(value, nullptr); }
    int AddTabObjet(const QString& value, void* Obj);
    void InsertTab(int index, const QString& value) { InsertTabObjet(index, value, nullptr); }
    void InsertTabObjet(int index, const QString& value, void* Obj);
    void DeleteTab(int index);
    TTabsNavButton* GetBtn(int index) const;

    // Fait défiler la barre pour que l'onglet ix soit visible (sans
    // redessiner).
    void RendreVisibleTab(int ix);

    int MargeHaute() const { return FMargeHaute; }
    void SetMargeHaute(int value);
    int TabsHeight() const { return FTabsHeight; }
    void SetTabsHeight(int value);
    bool TabsBoutons() const { return FTabsBoutons; }
    void SetTabsBoutons(bool value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool value) { FMultiSelect = value; }

    // Lecture de l'état, pour la fenêtre de base et les tests.
    const QString& SelTabs() const { return FSelTabs; }
    int PremierTab() const { return FPremierTab; }
    int DernierTab() const { return FDernierTab; }
    int DraggingTabsIndex() const { return FdraggingTabsIndex; }
    int ZoneTabsWidth() const { return FZoneTabsWidth; }
    // Largeur d'un onglet : texte du nom + 20 ; 50 pour un indice hors des
    // onglets ou tant que la barre n'a pas de parent.
    int LargeurTab(int ix) const;
    // Rectangle de l'onglet tel que le dessin le place (rectangle vide quand
    // il n'est pas dessiné).
    QRect RectTab(int ix) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Sélection de l'onglet ix comme par un clic avec ces touches (Ctrl :
    // basculer, Maj : plage depuis l'ancre), avec les mêmes refus ; rend
    // vrai quand la sélection a été prise.
    bool SelectionnerOnglet(int ix, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Onglet d'où partent le clavier et le menu : l'ancre de la sélection,
    // sinon le premier sélectionné, sinon -1.
    int OngletCourant() const;

    virtual bool CanChangeSel(int ixNvTab, const QString& SelSrt);
    virtual void Change();
    // Tant qu'un groupe vit, les changements ne lèvent qu'un OnChange, à sa
    // fin (s'il y en a eu) : les opérations sur des milliers d'onglets
    // restent linéaires. Une erreur du gestionnaire est montrée par le port
    // d'interaction.
    class TGroupeChanges {
    public:
        explicit TGroupeChanges(TCustomTabsZK& barre) : FBarre(barre) { ++FBarre.FGroupes; }
        ~TGroupeChanges();
        TGroupeChanges(const TGroupeChanges&) = delete;
        TGroupeChanges& operator=(const TGroupeChanges&) = delete;

    private:
        TCustomTabsZK& FBarre;
    };
    virtual void ChangeSel();
    virtual void DeSelect();

    TDrawTabEvent OnDrawTab;
    TNotifyEvent OnChange;
    TNotifyEvent OnChangeSel;
    TDropTabsEvent OnDropTabs;
    TSelectTabEvent OnSelectTab;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Au clavier : flèches, Origine, Fin ; la touche menu et
    // Maj+F10 demandent le menu contextuel sous l'onglet courant.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // Identités brutes des objets, pour la classe dérivée qui les retrouve
    // dans ce qu'elle possède sans jamais les reconvertir en pointeurs.
    quint64 IdentiteTab(int index) const;
    QList<quint64> Identites() const;
    void SetIdentiteTab(int index, quint64 id);
    int IndexIdentite(quint64 id) const;
    int AjouterOnglet(const QString& value, quint64 id);
    void InsererOnglet(int index, const QString& value, quint64 id);

    // Montre l'erreur d'un gestionnaire d'événement de la plateforme par le
    // port d'interaction : rien ne doit remonter dans la boucle d'événements.
    static void SignalerErreur(const std::exception& e);

private:
    QStringList Noms() const;
    QList<quint64> LireIdentites() const;
    void EcrireNoms(const QStringList& noms);
    void EcrireIdentites(const QList<quint64>& ids);
    void FinGroupeChanges();
    void Disposer();
    void BornerPremierTab();
    void NavClic(int index);
    void SelectionSouris(int x, Qt::KeyboardModifiers mods);
    void GlisserVers(int x);
    void Relacher();
    void TopMinuterie();
    int TabSousX(int x) const;

    QTimer* FRptTimer;
    std::array<TTabsNavButton*, 4> Fbtns{};
    // Les noms et les identités sont tenus en listes ; leurs textes FTabs et
    // Fobjets ne sont écrits que quand on les lit (TCtoStr) : un document de
    // milliers de calculs réécrirait sinon tout le texte à chaque onglet
    // ajouté ou retiré.
    QStringList FNoms;
    QList<quint64> FIds;
    mutable QString FTabs;
    mutable QString Fobjets;
    mutable bool FTextesAJour = true;
    QString FSelTabs;
    // Changements groupés : un seul OnChange à la fin du groupe.
    int FGroupes = 0;
    bool FChangeDiffere = false;
    qint32 XmsDown = 0;
    qint32 FMoveTabs = 0;
    qint32 FdraggingTabsIndex = -1;
    qint32 FMargeHaute = 0;
    qint32 FTabsHeight = 0;
    qint32 FZoneTabsWidth = 0;
    qint32 FDernierTab = -1;
    qint32 FPremierTab = 0;
    bool FMultiSelect = true;
    bool FTabsBoutons = false;
};
