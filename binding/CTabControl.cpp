/*
 * Keeps a tab bar where each tab's identity is the address of a TObjTab. The bar owns these
 * objects in FPossedes, except the tab 0 object FOTPG, and keeps deleted objects alive in a
 * reserve string so undo can show them again. Cut, copy, paste, delete, add and rename each change
 * the bar, then pass a payload to FDataControl: a letter, then fields split by SepCharge.
 * AnnulerRetablir parses a payload, replays it backward or forward and pushes it onto the opposite
 * stack. TGroupeChanges merges the many tab changes of one operation into a single change.
 */
#include "binding/CTabControl.h"

#include "util/Interaction.h"

#include <QPair>
#include <QStringList>

#include <algorithm>

namespace {

// This is a control character, so ContientCommande keeps it out of any name DemanderNom accepts,
// and it can split payload fields.
const QChar SepCharge(0x0003);

// NomDeLaLettre maps each payload letter back to one of these names, so each letter must match the
// one its operation writes.
const QString NomCouperColler = QStringLiteral("Couper-coller les onglets");
const QString NomCopierColler = QStringLiteral("Copier-coller les onglets");
const QString NomSupprimer = QStringLiteral("Supprimer les onglets");
const QString NomAjouter = QStringLiteral("Ajouter un onglet");
const QString NomRenommer = QStringLiteral("Renommer un onglet");

// Decimal ids joined by single spaces, e.g. {12, 40} gives "12 40"; an empty list gives an empty
// string. LireListe reads this back.
QString Liste(const QList<quint64>& ids)
{
    QStringList morceaux;
    morceaux.reserve(ids.size());
    for (quint64 id : ids)
        morceaux << QString::number(id);
    return morceaux.join(QLatin1Char(' '));
}

// Une liste d'identités décimales ; faux quand un morceau n'en est pas une.
bool LireListe(const QString& texte, QList<quint64>& ids)
{
    // An empty or all-space text returns true with an empty list. On a bad piece, ids keeps what
    // was read before it.
    ids.clear();
    const QStringList morceaux = texte.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& m : morceaux) {
        bool ok = false;
        const quint64 id = m.toULongLong(&ok);
        if (!ok)
            return false;
        ids << id;
    }
    return true;
}

// Rognage des deux bouts : tout caractère jusqu'à l'espace compris, comme
// les noms ont toujours été rognés.
QString Rogner(const QString& s)
{
    // Example: "\t ab \n" gives "ab". An all-blank name gives an empty string, which DemanderNom
    // refuses.
    qsizetype debut = 0;
    qsizetype fin = s.size();
    while (debut < fin && s.at(debut).unicode() <= 0x20)
        ++debut;
    while (fin > debut && s.at(fin - 1).unicode() <= 0x20)
        --fin;
    return s.mid(debut, fin - debut);
}

// Un nom d'onglet finit sur une ligne du fichier et dans les
// enregistrements d'annulation : un caractère de commande couperait l'une
// ou les autres.
bool ContientCommande(const QString& s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x20; });
}

// An unknown letter gives an empty name, but AnnulerRetablir returns before asking for one.
QString NomDeLaLettre(QChar lettre)
{
    switch (lettre.unicode()) {
    case 'X': return NomCouperColler;
    case 'C': return NomCopierColler;
    case 'S': return NomSupprimer;
    case 'A': return NomAjouter;
    case 'R': return NomRenommer;
    default: return {};
    }
}

} // namespace

TdcTabControl::TdcTabControl(QWidget* parent)
    : TCustomTabsZK(parent)
{
    // A drop reports the insertion index; the sender is ignored.
    OnDropTabs = [this](QObject*, int ix) { DeposerTabs(ix); };
}

TdcTabControl::~TdcTabControl()
{
    // Plus d'enregistrement ni d'événement pendant la libération.
    FDataControl = nullptr;
    OnChange = nullptr;
    OnChangeSel = nullptr;
    OnDrawTab = nullptr;
    // FOTPG is released before ClearObjects. From then on Objet finds no object for tab 0's id, so
    // it is neither copied to the buffer nor freed twice.
    FOTPG.reset();
    ClearObjects();
}

// ---------------------------------------------------------------------------
// Identités et possession

quint64 TdcTabControl::Id(const TObjTab* o)
{
    // While the object lives, its address is a unique identity, and it is 0 only for null. Objet
    // treats 0 as "no object".
    return quint64(reinterpret_cast<quintptr>(o));
}

// Ids of objects that are not owned, such as freed ones, give nullptr, and callers use this to
// skip stale ids.
TObjTab* TdcTabControl::Objet(quint64 id) const
{
    if (id == 0)
        return nullptr;
    if (FOTPG && id == Id(FOTPG.get()))
        return FOTPG.get();
    const auto it = FPossedes.find(id);
    return it == FPossedes.end() ? nullptr : it->second.get();
}

TObjTab* TdcTabControl::ObjetTab(int index) const
{
    return Objet(IdentiteTab(index));
}

// The owner may supply the object. If it leaves it null, a plain TObjTab is made, so the result is
// never null.
std::unique_ptr<TObjTab> TdcTabControl::NouvelObjet()
{
    std::unique_ptr<TObjTab> ot;
    if (OndcGetNouvelObjet)
        OndcGetNouvelObjet(this, ot);
    if (!ot)
        ot = std::make_unique<TObjTab>();
    return ot;
}

QList<quint64> TdcTabControl::ReserveIds() const
{
    QList<quint64> ids;
    // The reserve is stored as text, newest id first. If parsing fails, what was read before the
    // bad piece is kept.
    LireListe(FTabsSupprimes, ids);
    return ids;
}

bool TdcTabControl::EnReserve(quint64 id) const
{
    return ReserveIds().contains(id);
}

void TdcTabControl::MettreEnReserve(quint64 id)
{
    // ObjetPG n'est jamais dans la réserve : il n'est libéré que par la
    // destruction.
    if (id == 0 || (FOTPG && id == Id(FOTPG.get())) || EnReserve(id))
        return;
    const QString s = QString::number(id);
    // The new id is put in front: reserve "7 3" plus 9 gives "9 7 3". The EnReserve check above
    // prevents duplicates.
    FTabsSupprimes = FTabsSupprimes.isEmpty() ? s : s + QLatin1Char(' ') + FTabsSupprimes;
}

void TdcTabControl::SortirDeReserve(quint64 id)
{
    QList<quint64> ids = ReserveIds();
    // The string is rewritten only when the id was there; removeAll removes every copy of it.
    if (ids.removeAll(id) > 0)
        FTabsSupprimes = Liste(ids);
}

// Makes separate copies of the clipboard tabs, skipping tab 0 and ids with no object, and replaces
// any copies kept before. Emptying FTabsCC makes Coller paste from FTamponGarde.
void TdcTabControl::GarderTampon()
{
    if (FTabsCC.isEmpty())
        return;
    std::vector<std::unique_ptr<TObjTab>> copies;
    for (quint64 id : std::as_const(FTabsCC)) {
        const TObjTab* source = Objet(id);
        if (!source || (FOTPG && source == FOTPG.get()))
            continue;
        std::unique_ptr<TObjTab> copie = NouvelObjet();
        copie->Assign(source);
        copie->nomtab = source->nomtab;
        copies.push_back(std::move(copie));
    }
    FTamponGarde = std::move(copies);
    FTabsCC.clear();
    // Des onglets coupés dans un document fermé ne peuvent plus le quitter :
    // ils se collent comme des copies.
    FcouperTabs = false;
}

void TdcTabControl::ClearObjects()
{
    const TGroupeChanges groupe(*this);
    // Le tampon passe d'un document à l'autre : ses objets sont copiés avant
    // d'être libérés. Une copie refusée ne doit pas empêcher la libération.
    try {
        GarderTampon();
    } catch (...) {
        FTamponGarde.clear();
    }
    // L'onglet est retiré avant que son objet ne soit libéré : un
    // gestionnaire de changement ne voit jamais une identité d'objet mort.
    for (int i = TabsCount() - 1; i >= 1; --i) {
        const quint64 id = IdentiteTab(i);
        DeleteTab(i);
        // The object is freed only when no other tab still shows its id.
        if (IndexIdentite(id) < 0)
            FPossedes.erase(id);
    }
    // Objects waiting in the reserve are freed along with it.
    for (quint64 id : ReserveIds())
        FPossedes.erase(id);
    FTabsSupprimes.clear();
    // Le tampon ne garde jamais les références d'objets libérés : ses copies
    // sont déjà faites.
    FTabsCC.clear();
    // Rien ne reste possédé hors de la barre.
    const quint64 id0 = TabsCount() > 0 ? IdentiteTab(0) : 0;
    // Erases every owned entry except the one under tab 0's id.
    for (auto it = FPossedes.begin(); it != FPossedes.end();)
        it = it->first == id0 ? std::next(it) : FPossedes.erase(it);
}

void TdcTabControl::InitPG()
{
    // The tab 0 object is created and shown once; later calls only reinitialise.
    if (!FOTPG) {
        FOTPG = std::make_unique<TObjTab>(QStringLiteral("PG"));
        AjouterOnglet(FOTPG->nomtab, Id(FOTPG.get()));
    }
    Init();
}

void TdcTabControl::Init()
{
    // Leaves only tab 0, selects it and announces one change.
    ClearObjects();
    if (TabsCount() > 0)
        SetSelection(0, false);
    Change();
}

void TdcTabControl::RendreVisible(int ix)
{
    RendreVisibleTab(ix);
    update();
}

bool TdcTabControl::AddTOs(std::vector<std::unique_ptr<TObjTab>>& ap)
{
    // Only accepted when the bar holds just tab 0. Otherwise it returns false and ap keeps its
    // objects.
    if (TabsCount() != 1)
        return false;
    std::vector<std::unique_ptr<TObjTab>> objets = std::move(ap);
    ap.clear();
    // Un seul changement pour tout le document.
    const TGroupeChanges groupe(*this);
    for (auto& o : objets) {
        if (!o)
            continue;
        const quint64 id = Id(o.get());
        // The name is read before the move, because the entry is null once the map owns it.
        const QString nom = o->nomtab;
        FPossedes.emplace(id, std::move(o));
        AjouterOnglet(nom, id);
    }
    return true;
}

ArrayOfPointer TdcTabControl::ExclurePG(const ArrayOfPointer& ap) const
{
    // Drops the first entry only when it is the tab 0 object.
    if (!ap.isEmpty() && FOTPG && ap.first() == static_cast<void*>(FOTPG.get()))
        return ap.mid(1);
    return ap;
}

ArrayOfPointer TdcTabControl::ObjTabs() const
{
    ArrayOfPointer ap;
    // Objects in tab order; ids with no object are skipped.
    for (quint64 id : Identites())
        if (TObjTab* o = Objet(id))
            ap << static_cast<void*>(o);
    return ap;
}

ArrayOfPointer TdcTabControl::ObjTabsSel() const
{
    ArrayOfPointer ap;
    const QList<quint64> ids = Identites();
    for (int i = 0; i < ids.size(); ++i)
        if (GetSelection(i))
            if (TObjTab* o = Objet(ids[i]))
                ap << static_cast<void*>(o);
    return ap;
}

void TdcTabControl::SetObjSel(const ArrayOfPointer& ap)
{
    // Replaces the selection. Pointers not shown in the bar are ignored, and the first pointer in
    // the list is scrolled into view.
    DeSelect();
    for (void* p : ap) {
        const int ix = IndexObjet(p);
        if (ix >= 0)
            SetSelection(ix, true);
    }
    if (!ap.isEmpty()) {
        const int ix = IndexObjet(ap.first());
        if (ix >= 0)
            RendreVisibleTab(ix);
    }
    update();
}

bool TdcTabControl::CanChangeSel(int, const QString& SelSrt)
{
    // Returns true for an empty string or one starting with a space; otherwise only when exactly
    // one character is not a space. For example "X  " is true and "XY" is false.
    if (SelSrt.isEmpty() || SelSrt.at(0) == QLatin1Char(' '))
        return true;
    return std::count_if(SelSrt.begin(), SelSrt.end(), [](QChar c) { return c != QLatin1Char(' '); })
           == 1;
}

void TdcTabControl::RafraichirNoms()
{
    const QList<quint64> ids = Identites();
    // Only tabs whose text differs from their object's name are rewritten.
    for (int i = 0; i < ids.size(); ++i)
        if (const TObjTab* o = Objet(ids[i]))
            if (GetTab(i) != o->nomtab)
                SetTab(i, o->nomtab);
    update();
}

void TdcTabControl::Enregistrer(const QString& nom, const QString& payload)
{
    // Without FDataControl the operation still happens but nothing is recorded.
    if (FDataControl)
        FDataControl->EnregistrerActionOnglets(nom, payload);
}

void TdcTabControl::EmpilerOppose(int UR, const QString& nom, const QString& payload)
{
    // The payload is wrapped with the prefix '0' and an empty middle field, then pushed onto the
    // stack opposite to UR.
    if (FDataControl)
        FDataControl->EmpilerInverse(UR, TDataControl::ComposerAction(QLatin1Char('0'), nom,
                                                                      QString(), payload));
}

// ---------------------------------------------------------------------------
// Couper, copier, coller

void TdcTabControl::CouperTab()
{
    // ObjetPG ne quitte jamais l'onglet 0 : il n'entre pas dans le tampon.
    FTabsCC.clear();
    FTamponGarde.clear();
    // Without a tab 0 object, idPG is 0 and no real tab has that id.
    const quint64 idPG = FOTPG ? Id(FOTPG.get()) : 0;
    const QList<quint64> ids = Identites();
    // Only selected tabs that have an object enter the clipboard.
    for (int i = 0; i < ids.size(); ++i)
        if (GetSelection(i) && ids[i] != idPG && Objet(ids[i]))
            FTabsCC << ids[i];
    FcouperTabs = true;
}

void TdcTabControl::CopierTab()
{
    CouperTab();
    // Takes the same selection as a cut, but pasting will make copies.
    FcouperTabs = false;
}

void TdcTabControl::CollerAvant()
{
    // Coller puts the pasted tabs right after idCible, so this pastes after the single selected
    // tab. Nothing happens unless exactly one tab is selected.
    int ix = -1, nb = 0;
    bool contigue = false;
    InfoSelection(ix, nb, contigue);
    if (nb != 1)
        return;
    Coller(IdentiteTab(ix));
}

void TdcTabControl::CollerEnFin()
{
    if (TabsCount() == 0)
        return;
    // Pastes after the last tab.
    Coller(IdentiteTab(TabsCount() - 1));
}

void TdcTabControl::DupliquerEnFin()
{
    CopierTab();
    CollerEnFin();
}

void TdcTabControl::Coller(quint64 idCible)
{
    if (!TabsAColler())
        return;
    DeSelect();
    update();
    const QList<quint64> avant = Identites();

    // A cut only reorders ids already shown. Example: bar [P,a,b,c], clipboard [a], target c gives
    // [P,b,c,a]. The record holds "X", the order before, SepCharge, then the order after.
    if (FcouperTabs) {
        QList<quint64> tampon;
        // Ids no longer shown, and duplicates, are dropped, so apres has the same length as avant.
        for (quint64 id : std::as_const(FTabsCC))
            if (avant.contains(id) && !tampon.contains(id))
                tampon << id;
        QList<quint64> apres;
        for (quint64 id : avant) {
            if (!tampon.contains(id))
                apres << id;
            if (id == idCible)
                apres << tampon;
        }
        Enregistrer(NomCouperColler, QLatin1Char('X') + Liste(avant) + SepCharge + Liste(apres));
        // Only identities are reassigned, so no object is freed or copied.
        for (int i = 0; i < apres.size(); ++i)
            SetIdentiteTab(i, apres[i]);
        FTabsCC.clear();
        RafraichirNoms();
        Change();
        return;
    }

    // Les copies restent à ce vecteur tant qu'elles ne sont pas placées : une
    // assignation refusée les libère et ne laisse rien changé.
    // Copies d'un autre document : leurs noms d'origine quand ils sont
    // libres ici. Copies de ce document : « (2) », « (3) »… au premier nom
    // libre, pour que deux onglets ne portent jamais le même nom.
    const bool garde = FTabsCC.isEmpty();
    // An empty FTabsCC means the clipboard lives in the kept copies, which come from another
    // document.
    QList<const TObjTab*> sources;
    if (garde)
        for (const auto& o : FTamponGarde)
            sources << o.get();
    else
        for (quint64 id : std::as_const(FTabsCC))
            if (const TObjTab* source = Objet(id))
                sources << source;
    std::vector<std::unique_ptr<TObjTab>> copies;
    QStringList pris;
    for (const TObjTab* source : std::as_const(sources)) {
        std::unique_ptr<TObjTab> copie = NouvelObjet();
        copie->Assign(source);
        // A kept copy keeps its own name if free. Copies from this document always get a numbered
        // name.
        copie->nomtab = NomLibre(source->nomtab, garde, pris);
        pris << copie->nomtab;
        copies.push_back(std::move(copie));
    }
    // The ids are taken while the copies are still local. They go into FPossedes only after
    // recording succeeds, so an error leaves nothing owned.
    QList<quint64> nouvelles;
    for (const auto& c : copies)
        nouvelles << Id(c.get());
    QList<quint64> apres;
    for (quint64 id : avant) {
        apres << id;
        if (id == idCible)
            apres << nouvelles;
    }
    Enregistrer(NomCopierColler, QLatin1Char('C') + Liste(avant) + SepCharge + Liste(apres));
    for (auto& c : copies) {
        const quint64 id = Id(c.get());
        FPossedes.emplace(id, std::move(c));
    }
    FTabsCC.clear();
    FTamponGarde.clear();
    // Rebuilds the bar in the new order and takes the new ids through the reserve logic of
    // Reconstruire.
    Reconstruire(apres);
    RafraichirNoms();
}

QString TdcTabControl::NomLibre(const QString& base, bool baseLibre, const QStringList& pris) const
{
    // pris holds the names handed out in this paste, compared ignoring case.
    auto libre = [&](const QString& nom) {
        return !ExisteTab(nom) && !pris.contains(nom, Qt::CaseInsensitive);
    };
    if (baseLibre && libre(base))
        return base;
    // Example: with "page" and "page(2)" taken, the result is "page(3)". The loop ends once a
    // number is free.
    for (int k = 2;; ++k) {
        const QString nom = base + QLatin1Char('(') + QString::number(k) + QLatin1Char(')');
        if (libre(nom))
            return nom;
    }
}

void TdcTabControl::DeposerTabs(int ix)
{
    // ix is a drop slot from 1 to TabsCount. The tabs go right after tab ix-1.
    if (ix <= 0 || ix > TabsCount())
        return;
    int premier = -1, nb = 0;
    bool contigue = false;
    InfoSelection(premier, nb, contigue);
    // Nothing happens when the selection is empty or starts at tab 0.
    if (premier <= 0)
        return;
    CouperTab();
    try {
        Coller(IdentiteTab(ix - 1));
    } catch (...) {
        // On both paths FTabsCC is emptied, so a drag never leaves a cut waiting in the clipboard.
        FTabsCC.clear();
        throw;
    }
    FTabsCC.clear();
}

void TdcTabControl::Reconstruire(const QList<quint64>& ids)
{
    const TGroupeChanges groupe(*this);
    // Every tab goes to the reserve (tab 0's object is never reserved). Listed ids with an object
    // come back out, so only the dropped ids stay reserved.
    for (int i = TabsCount() - 1; i >= 0; --i) {
        MettreEnReserve(IdentiteTab(i));
        DeleteTab(i);
    }
    for (quint64 id : ids) {
        const TObjTab* o = Objet(id);
        if (!o)
            continue;
        AjouterOnglet(o->nomtab, id);
        SortirDeReserve(id);
    }
}

// ---------------------------------------------------------------------------
// Supprimer, ajouter, renommer

void TdcTabControl::SupprimerPaires(const QList<QPair<int, quint64>>& paires)
{
    const TGroupeChanges groupe(*this);
    const quint64 idPG = FOTPG ? Id(FOTPG.get()) : 0;
    // Goes from the last pair to the first and finds each tab by id, not by its stored index,
    // because indices shift as tabs go. Tab 0 and ids no longer shown are skipped.
    for (qsizetype k = paires.size() - 1; k >= 0; --k) {
        const quint64 id = paires[k].second;
        const int ix = IndexIdentite(id);
        if (ix < 0 || id == idPG)
            continue;
        MettreEnReserve(id);
        DeleteTab(ix);
    }
}

void TdcTabControl::Supprimer()
{
    QList<QPair<int, quint64>> paires;
    QStringList charge;
    const QList<quint64> ids = Identites();
    // Starts at 1, so tab 0 is never deleted.
    for (int i = 1; i < ids.size(); ++i)
        if (GetSelection(i)) {
            paires << qMakePair(i, ids[i]);
            // The payload lists index and id pairs, e.g. tabs 2 (id 40) and 5 (id 70) give "S"
            // then 2, 40, 5, 70 joined by SepCharge.
            charge << QString::number(i) << QString::number(ids[i]);
        }
    // Rien de sélectionné hors de l'onglet 0 : rien à défaire non plus.
    if (paires.isEmpty())
        return;
    SupprimerPaires(paires);
    Enregistrer(NomSupprimer, QLatin1Char('S') + charge.join(SepCharge));
    FTabsCC.clear();
    FTamponGarde.clear();
    RafraichirNoms();
}

bool TdcTabControl::DemanderNom(const QString& titre, const QString& invite, QString& nom)
{
    QString valeur = nom;
    // Asks again after each refusal. nom changes only when a name is accepted; a cancel returns
    // false.
    for (;;) {
        if (!Interaction().SaisirTexte(titre, invite, valeur))
            return false;
        valeur = Rogner(valeur);
        QString refus;
        if (valeur.isEmpty())
            refus = QStringLiteral("nom refusé : un onglet doit avoir un nom");
        else if (ContientCommande(valeur))
            refus = QStringLiteral("nom refusé : un nom d'onglet ne peut pas contenir de tabulation ni de saut de ligne");
        else if (ExisteTab(valeur))
            refus = QStringLiteral("nom refusé : un onglet s'appelle déjà « ") + valeur
                    + QStringLiteral(" » (les majuscules ne comptent pas)");
        if (!refus.isEmpty()) {
            Interaction().Message(refus);
            continue;
        }
        nom = valeur;
        return true;
    }
}

void TdcTabControl::AjouterALaPosition(int pos, quint64 id)
{
    const TObjTab* o = Objet(id);
    int ix;
    // pos 0 means append. Otherwise the tab is inserted at pos, clamped to the bar. The id must
    // have an object, because o is used without a check.
    if (pos == 0) {
        ix = AjouterOnglet(o->nomtab, id);
    } else {
        ix = std::clamp(pos, 0, TabsCount());
        InsererOnglet(ix, o->nomtab, id);
    }
    DeSelect();
    SetSelection(ix, true);
    Change();
}

TObjTab* TdcTabControl::Ajouter(bool EnFin)
{
    // With only tab 0, the new tab always goes at the end.
    if (TabsCount() <= 1)
        EnFin = true;
    int pos = 0;
    if (!EnFin) {
        int nb = 0;
        bool contigue = false;
        InfoSelection(pos, nb, contigue);
        // The new tab goes before the first selected one. With nothing selected, -1 becomes 0,
        // which means append.
        pos = std::max(pos, 0);
    }
    QString nom = QStringLiteral("page ");
    if (!DemanderNom(QStringLiteral("Ajouter"), QStringLiteral("Nom de la page"), nom))
        return nullptr;
    std::unique_ptr<TObjTab> nouveau = NouvelObjet();
    // A name already set by NouvelObjet is kept over the one typed in.
    if (nouveau->nomtab.isEmpty())
        nouveau->nomtab = nom;
    FTabsCC.clear();
    FTamponGarde.clear();
    TObjTab* objet = nouveau.get();
    const quint64 id = Id(objet);
    FPossedes.emplace(id, std::move(nouveau));
    AjouterALaPosition(pos, id);
    RafraichirNoms();
    // Recorded with the same pos, so redo goes through AjouterALaPosition the same way.
    Enregistrer(NomAjouter, QLatin1Char('A') + QString::number(pos) + SepCharge + QString::number(id));
    return objet;
}

void TdcTabControl::Renommer()
{
    int ix = -1, nb = 0;
    bool contigue = false;
    InfoSelection(ix, nb, contigue);
    if (nb != 1)
        return;
    TObjTab* o = ObjetTab(ix);
    if (!o)
        return;
    // Le nom d'avant est gardé tel quel, espaces compris : l'annulation doit
    // rendre exactement ce qui était lu.
    const QString ancien = o->nomtab;
    QString nom = GetTab(ix);
    if (!DemanderNom(QStringLiteral("Renommer"), QStringLiteral("Nouveau nom"), nom))
        return;
    o->nomtab = nom;
    RafraichirNoms();
    FTabsCC.clear();
    FTamponGarde.clear();
    // Fields: new name, old name, then id, the two names escaped by EchapperValeurUR.
    Enregistrer(NomRenommer, QLatin1Char('R') + EchapperValeurUR(nom) + SepCharge
                                 + EchapperValeurUR(ancien) + SepCharge + QString::number(Id(o)));
    // Le nom fait partie du texte des onglets dont la somme dit si le
    // document a changé : un renommage est un changement.
    Change();
}

// ---------------------------------------------------------------------------
// Annuler et rétablir

void TdcTabControl::AnnulerRetablir(int UR, const QString& payload)
{
    // Any other UR value is ignored.
    if (payload.isEmpty() || (UR != urAnnuler && UR != urRetablir))
        return;
    const QChar lettre = payload.at(0);
    const QString reste = payload.mid(1);
    const bool annuler = UR == urAnnuler;
    // Des milliers d'onglets remis ou retirés : un seul changement.
    const TGroupeChanges groupe(*this);

    switch (lettre.unicode()) {
    case 'X':
    case 'C': {
        const qsizetype sep = reste.indexOf(SepCharge);
        if (sep < 0)
            return;
        QList<quint64> ids;
        // Undo takes the order before SepCharge and redo the order after. Reconstruire handles
        // both cut and copy: pasted copies move to or from the reserve.
        if (!LireListe(annuler ? reste.left(sep) : reste.mid(sep + 1), ids) || ids.isEmpty())
            return;
        // Une identité inconnue (objets libérés depuis) ne doit pas vider la
        // barre de ses onglets présents.
        for (quint64 id : ids)
            if (!Objet(id))
                return;
        Reconstruire(ids);
        break;
    }
    case 'S': {
        const QStringList champs = reste.split(SepCharge);
        // An odd field count, a bad number or an unknown id refuses the whole payload before
        // anything changes.
        if (champs.size() % 2 != 0)
            return;
        QList<QPair<int, quint64>> paires;
        for (qsizetype k = 0; k < champs.size(); k += 2) {
            bool ok1 = false, ok2 = false;
            const int ix = champs[k].toInt(&ok1);
            const quint64 id = champs[k + 1].toULongLong(&ok2);
            if (!ok1 || !ok2 || !Objet(id))
                return;
            paires << qMakePair(ix, id);
        }
        if (annuler) {
            // Pairs are put back in ascending index order, so the lower tabs are in place before
            // the higher ones. Ids already shown are skipped.
            for (const auto& [ix, id] : paires) {
                if (IndexIdentite(id) >= 0)
                    continue;
                if (ix >= TabsCount())
                    AjouterOnglet(Objet(id)->nomtab, id);
                else
                    InsererOnglet(std::max(ix, 0), Objet(id)->nomtab, id);
                SortirDeReserve(id);
            }
        } else {
            SupprimerPaires(paires);
        }
        break;
    }
    case 'A': {
        const QStringList champs = reste.split(SepCharge);
        if (champs.size() != 2)
            return;
        bool ok1 = false, ok2 = false;
        const int pos = champs[0].toInt(&ok1);
        const quint64 id = champs[1].toULongLong(&ok2);
        if (!ok1 || !ok2 || !Objet(id))
            return;
        const int ix = IndexIdentite(id);
        if (annuler) {
            // Undo moves the added tab to the reserve; redo shows it again at the recorded pos.
            if (ix < 0)
                return;
            MettreEnReserve(id);
            DeleteTab(ix);
        } else {
            if (ix >= 0)
                return;
            AjouterALaPosition(pos, id);
            SortirDeReserve(id);
        }
        break;
    }
    case 'R': {
        const qsizetype s1 = reste.indexOf(SepCharge);
        const qsizetype s2 = reste.lastIndexOf(SepCharge);
        // Needs two separators: the new name before the first, the old name between them, and the
        // id after the last.
        if (s1 < 0 || s2 <= s1)
            return;
        bool ok = false;
        const quint64 id = reste.mid(s2 + 1).toULongLong(&ok);
        TObjTab* o = ok ? Objet(id) : nullptr;
        if (!o)
            return;
        o->nomtab = RestaurerValeurUR(annuler ? reste.mid(s1 + 1, s2 - s1 - 1) : reste.left(s1));
        RafraichirNoms();
        Change();
        break;
    }
    default:
        return;
    }
    // Reached only after a case succeeded. The same payload is pushed, since the opposite
    // direction reads the other half of it.
    EmpilerOppose(UR, NomDeLaLettre(lettre), payload);
    RafraichirNoms();
}

// ---------------------------------------------------------------------------
// Noms lisibles des opérations

QString TdcTabControl::NomsDe(const QList<quint64>& ids) const
{
    QStringList noms;
    for (quint64 id : ids)
        if (const TObjTab* o = Objet(id))
            noms << o->nomtab;
    return noms.join(QStringLiteral(", "));
}

// Builds a readable label from a payload. Names come from objects that Objet still finds, and
// unknown ids are left out of the list.
QString TdcTabControl::DescriptionAction(const QString& payload) const
{
    if (payload.isEmpty())
        return {};
    const QString reste = payload.mid(1);
    const QStringList champs = reste.split(SepCharge);
    auto avecNoms = [](const QString& texte, const QString& noms) {
        return noms.isEmpty() ? texte : texte + QStringLiteral(" : ") + noms;
    };
    switch (payload.at(0).unicode()) {
    case 'X':
        return QStringLiteral("onglets déplacés");
    case 'C': {
        if (champs.size() != 2)
            return {};
        QList<quint64> avant, apres;
        LireListe(champs[0], avant);
        LireListe(champs[1], apres);
        QList<quint64> colles;
        // Pasted tabs are the ids found in the order after but not in the order before.
        for (quint64 id : std::as_const(apres))
            if (!avant.contains(id))
                colles << id;
        return avecNoms(colles.size() > 1 ? QStringLiteral("onglets collés") : QStringLiteral("onglet collé"),
                        NomsDe(colles));
    }
    case 'S': {
        QList<quint64> ids;
        // Ids are the odd fields, after each index.
        for (qsizetype k = 1; k < champs.size(); k += 2)
            ids << champs[k].toULongLong();
        return avecNoms(ids.size() > 1 ? QStringLiteral("onglets supprimés")
                                       : QStringLiteral("onglet supprimé"),
                        NomsDe(ids));
    }
    case 'A':
        if (champs.size() != 2)
            return {};
        return avecNoms(QStringLiteral("onglet ajouté"), NomsDe({champs[1].toULongLong()}));
    case 'R':
        if (champs.size() != 3)
            return {};
        // Shows the old name (second field), an arrow, then the new name (first field).
        return QStringLiteral("onglet renommé : ") + RestaurerValeurUR(champs[1]) + QStringLiteral(" → ")
               + RestaurerValeurUR(champs[0]);
    default:
        return {};
    }
}
