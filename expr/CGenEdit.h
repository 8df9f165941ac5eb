#pragma once
// Champ de saisie typé d'une ligne : entier, réel, date ou texte. Il refuse
// à la frappe ce que son type ou ses filtres n'admettent pas, traduit son
// texte en valeur après chaque touche, vérifie les bornes et montre l'issue
// par sa couleur de fond ; en sortie il réécrit la valeur dans son format.
#include <QColor>
#include <QLineEdit>
#include <QString>

#include <functional>

class QContextMenuEvent;
class QEvent;
class QFocusEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;

enum TTypeVal { _integer, _double, _date, _string };
enum TTypeFltrUpLo { ulNeutre, ulUPcase, ulLOcase };
enum TTypeFltrSpace { fsNeutre, fsNoSpace, fsNoLeadingSpace };
enum TTypeFltrChars { fcNeutre, fcAllowed, fcRefused };

class TCustomGenEdit;

// Validation supplémentaire : vrai quand la valeur est admise.
using TGetValOK = std::function<bool(TCustomGenEdit* sender)>;

// Saisie d'une expression après « = » dans un champ entier ou réel. Le
// crochet est installé par l'entrée des expressions ; sans lui, « = » est
// simplement refusé.
using TSaisieExpression = std::function<void(TCustomGenEdit& champ)>;
// Installe le crochet commun à tous les champs ; rend le précédent.
TSaisieExpression InstallerSaisieExpression(TSaisieExpression saisie);
// Le crochet ordinaire : la boîte de saisie posée sur le champ, puis le
// calcul de l'expression (TCustomGenEdit::SaisirExpressionDansBoite).
void SaisieExpressionParBoite(TCustomGenEdit& champ);

class TCustomGenEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCustomGenEdit(QWidget* parent = nullptr);
    ~TCustomGenEdit() override;

    // ---- Propriétés publiées par le champ lié
    QString GE_ChnFrmt() const { return FChnFrmt; }
    void SetGE_ChnFrmt(const QString& v);
    QString GE_ValMin() const { return FValMin; }
    void SetGE_ValMin(const QString& v);
    QString GE_ValMax() const { return FValMax; }
    void SetGE_ValMax(const QString& v);
    QColor GE_ColorOK() const { return FColorOk; }
    void SetGE_ColorOK(const QColor& c) { FColorOk = c; }
    QColor GE_ColorErr() const { return FColorErr; }
    void SetGE_ColorErr(const QColor& c) { FColorErr = c; }
    QColor GE_ColorChanging() const { return FColorChanging; }
    void SetGE_ColorChanging(const QColor& c) { FColorChanging = c; }
    TTypeVal GE_TypeVal() const { return FTypeVal; }
    void SetGE_TypeVal(TTypeVal t);
    double GE_CoefAff() const { return FCoefAff; }
    void SetGE_CoefAff(double c);
    TTypeFltrUpLo GE_FltrUpLo() const { return FFltrUpLo; }
    void SetGE_FltrUpLo(TTypeFltrUpLo f);
    TTypeFltrSpace GE_FltrSpace() const { return FFltrSpace; }
    void SetGE_FltrSpace(TTypeFltrSpace f);
    TTypeFltrChars GE_FltrChars() const { return FFltrChars; }
    void SetGE_FltrChars(TTypeFltrChars f);
    QString GE_FltrCharsList() const { return FFltrCharsList; }
    void SetGE_FltrCharsList(const QString& l);

    // ---- Membres publics
    // Vrai quand le champ est désactivé ou que la dernière traduction a
    // donné une valeur admise ; ne traduit pas.
    virtual bool ValOK() const;
    // Écrit le texte comme texte du champ, puis met à jour la couleur.
    void TypeText(const QString& txt);
    // Le texte tel que le champ l'a vu ou écrit en dernier.
    QString ReadText() const { return Ftext; }
    // Texte d'affichage d'un réel : format (printf) de d x coefficient, ou
    // forme générale des réels.
    QString FormaterD(double d) const;
    // Donne le focus puis sélectionne tout le texte.
    void SetFocus();

    // Traduction et contrôle ; mise à jour de la couleur ; réécriture de la
    // valeur dans son format d'affichage.
    void Traduire();
    void ActualiserCouleur();
    void Reformater();

    // Bulle d'aide : la partie avant « | » (« \r » pour un saut de ligne)
    // est l'infobulle, celle d'après l'aide de la ligne d'état ; sans « | »,
    // le texte entier sert aux deux.
    QString Hint() const { return FHint; }
    void SetHint(const QString& h);

    // Sélection du texte entier à l'entrée dans le champ.
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool a) { FAutoSelect = a; }

    // Couleur de fond montrée.
    QColor Color() const { return FColor; }

    // Valeurs et état de la dernière traduction.
    qint32 FValeurI = 0;
    double FValeurD = 0.0;
    double FValeurDT = 0.0;  // jours depuis le 30/12/1899
    QString FValeurS;
    QString FCalculPrec;     // dernière expression saisie pour ce champ
    bool FlimOk = false;
    bool FtradOk = false;
    QString Fvalprec;        // texte d'avant le dernier changement

    // Validation supplémentaire facultative.
    TGetValOK OnGetValOK;
    // Appelé quand le texte a changé par l'utilisateur.
    std::function<void(TCustomGenEdit* sender)> OnChange;
    // Appelé à la sortie du champ quand son texte se traduit.
    std::function<void(TCustomGenEdit* sender)> OnExit;

    // Entrée d'une expression (touche « = ») : appelle le crochet installé ;
    // rien dans un champ en lecture seule.
    void SaisirExpression();
    // Ouvre la boîte de saisie sur le champ avec l'expression précédente,
    // puis prend la valeur de ce qui est confirmé (PrendreExpression). Une
    // erreur de calcul est montrée, jamais levée.
    void SaisirExpressionDansBoite();
    // Le texte entier doit être une expression dont le résultat convient au
    // type : le champ prend alors la valeur, la montre dans son format et
    // rend vrai. Faux, champ inchangé, pour un texte qui n'est pas une
    // expression entière. Lève EErreur pour une erreur de calcul ou un
    // résultat qui ne convient pas (entier hors des 32 bits, texte).
    bool PrendreExpression(const QString& texte);
    // Le calcul de PrendreExpression sans rien changer au champ : la valeur
    // dans entier (champ entier) ou reel (champ réel, divisée par le
    // coefficient d'affichage). Mêmes réponses et mêmes erreurs.
    bool CalculerExpression(const QString& texte, qint32& entier, double& reel) const;

    // Date en jours depuis le 30/12/1899 ; faux pour un texte qui n'est pas
    // une date « j/m/a » (année sur deux ou quatre chiffres) ou « j/m ».
    static bool TexteVersDate(const QString& s, double& jours);

Q_SIGNALS:
    // Le texte a changé par l'utilisateur (ni par programme ni par le
    // contrôleur).
    void ChangementTexte();
    // Sortie du champ avec un texte traduisible.
    void Sortie();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

    // Écrit le texte du champ sans notification de changement.
    void EcrireTexte(const QString& txt);
    // Traitement du changement de texte (notification de la plateforme).
    void Change();
    // Traitement de la sortie du champ.
    void DoExit();
    // Colle le presse-papiers au curseur (jamais dans un champ en lecture
    // seule), puis ApresCollage.
    void Coller();
    // Appelé après chaque collage : le champ lié y fait enregistrer le
    // changement par son contrôleur.
    virtual void ApresCollage() {}
    // Appelé après une expression qui a changé la valeur : le champ lié y
    // fait enregistrer le changement par son contrôleur.
    virtual void ApresExpression() {}
    // Vrai quand le champ vide dit que plusieurs valeurs diffèrent : il
    // garde alors la couleur normale (ce n'est pas une erreur).
    virtual bool VideSansErreur() const { return false; }

    QString Ftext;
    bool FEnEcriture = false;
    bool selonclick = false;

private:
    // Filtre d'un caractère frappé : le caractère à insérer, ou nul quand il
    // est refusé. `egal` reçoit vrai pour un « = » d'un champ numérique.
    QChar FiltrerCaractere(QChar c, bool& egal) const;
    QString FiltrerTexte(const QString& s, bool& egal) const;
    void DefinirBorne(int borne, const QString& v);
    void AppliquerCouleur(const QColor& c);
    void AppliquerHint();

    QString FChnFrmt;
    QString FValMin;
    QString FValMax;
    TTypeVal FTypeVal = _integer;
    QColor FColorOk;
    QColor FColorErr;
    QColor FColorChanging;
    QColor FCouleurFenetre;  // fond de fenêtre de la plateforme
    QColor FColor;
    QString HintBase;
    bool FHintBaseFait = false;
    QString FHint;
    double FCoefAff = 1.0;
    TTypeFltrUpLo FFltrUpLo = ulNeutre;
    TTypeFltrSpace FFltrSpace = fsNeutre;
    TTypeFltrChars FFltrChars = fcNeutre;
    QString FFltrCharsList;
    bool FAutoSelect = true;
};
