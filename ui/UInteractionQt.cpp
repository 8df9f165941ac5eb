/*
 * Implements the desktop interaction port with modal Qt boxes, and provides helpers that other
 * dialogs reuse. Every box is built on the stack and run with exec. Parent() chooses the stored
 * main window, or else the active window. Text from the port, which separates lines with '\r',
 * goes through TexteBoite, and port filters go through FiltreQt. Message and the questions record
 * their QMessageBox in a module-level guarded pointer while exec runs, so BoiteOuverte can reach
 * it, and clear it afterwards. Buttons get fixed French labels and object names whatever
 * translation is loaded.
 */
#include "ui/UInteractionQt.h"

#include "util/Utils.h"

#include <QApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

// QPointer becomes null by itself if the box is destroyed, so BoiteOuverte cannot return a pointer
// to a stack box that has already gone.
QPointer<QMessageBox> gBoiteOuverte;

// Le titre des boîtes est celui de l'application : le titre de la fenêtre
// principale (« Kalvora : » et le document).
QString TitreAppli(QWidget* parent)
{
    // Takes the title of the parent's top-level window. It falls back to the fixed application
    // name when there is no parent or that title is empty.
    if (parent && !parent->window()->windowTitle().isEmpty())
        return parent->window()->windowTitle();
    return QStringLiteral("Kalvora");
}

// Boîte modale à boutons français, quelle que soit la traduction chargée.
TReponse PoserQuestion(QWidget* parent, const QString& texte, bool avecAnnuler, bool auPointeur)
{
    // NoButton starts the box with no buttons, so only the French buttons added below appear.
    QMessageBox boite(QMessageBox::Question, TitreAppli(parent), TexteBoite(texte), QMessageBox::NoButton,
                      parent);
    boite.setObjectName(QStringLiteral("BoiteQuestion"));
    QPushButton* oui = boite.addButton(QStringLiteral("Oui"), QMessageBox::YesRole);
    QPushButton* non = boite.addButton(QStringLiteral("Non"), QMessageBox::NoRole);
    QPushButton* annuler = nullptr;
    oui->setObjectName(QStringLiteral("BtOui"));
    non->setObjectName(QStringLiteral("BtNon"));
    oui->setAccessibleName(QStringLiteral("Oui"));
    non->setAccessibleName(QStringLiteral("Non"));
    if (avecAnnuler) {
        annuler = boite.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
        annuler->setObjectName(QStringLiteral("BtAnnuler"));
        annuler->setAccessibleName(QStringLiteral("Annuler"));
        // Escape maps to Annuler when it is offered, otherwise to Non, so pressing Escape is not
        // read as Oui.
        boite.setEscapeButton(annuler);
    } else {
        boite.setEscapeButton(non);
    }
    boite.setDefaultButton(oui);
    // adjustSize comes first so that frameGeometry reports the real size. PlacerAuPointeur then
    // keeps the box inside the screen under the cursor, or inside the primary screen when none is
    // found. With no screen at all, Qt keeps its own placement.
    if (auPointeur) {
        boite.adjustSize();
        const QPoint souris = QCursor::pos();
        QScreen* ecran = QGuiApplication::screenAt(souris);
        if (!ecran)
            ecran = QGuiApplication::primaryScreen();
        if (ecran)
            boite.move(PlacerAuPointeur(souris, boite.frameGeometry().size(), ecran->geometry()));
    }
    // Recorded only for the duration of exec; it is reset before the box goes out of scope.
    gBoiteOuverte = &boite;
    boite.exec();
    gBoiteOuverte = nullptr;
    QAbstractButton* clique = boite.clickedButton();
    if (clique == oui)
        return TReponse::Oui;
    // When Annuler exists, any outcome that is neither Oui nor Non, such as closing the window,
    // counts as Annuler. Without it, everything except Oui is Non.
    if (annuler && clique != non)
        return TReponse::Annuler;
    return TReponse::Non;
}

} // namespace

// The button box is parented to the dialog, which owns it; the caller still has to add it to a
// layout.
QDialogButtonBox* BoutonsOkAnnuler(QDialog* dialogue)
{
    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialogue);
    boutons->setObjectName(QStringLiteral("BtsOkAnnuler"));
    boutons->setAccessibleName(QStringLiteral("Valider ou annuler"));
    QPushButton* ok = boutons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("BtOK"));
    ok->setText(QStringLiteral("OK"));
    ok->setAccessibleName(QStringLiteral("OK"));
    QPushButton* annuler = boutons->button(QDialogButtonBox::Cancel);
    annuler->setObjectName(QStringLiteral("BtAnnuler"));
    annuler->setText(QStringLiteral("Annuler"));
    annuler->setAccessibleName(QStringLiteral("Annuler"));
    // exec returns QDialog::Accepted on OK and Rejected on Annuler through these two connections.
    QObject::connect(boutons, &QDialogButtonBox::accepted, dialogue, &QDialog::accept);
    QObject::connect(boutons, &QDialogButtonBox::rejected, dialogue, &QDialog::reject);
    return boutons;
}

QString TexteBoite(const QString& texte)
{
    QString resultat = texte;
    // "\r\n" is replaced first so a Windows pair gives one newline, not two. Lone '\r' are handled
    // next. Example: "a\r\nb\rc" becomes "a\nb\nc".
    resultat.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    resultat.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return resultat;
}

QString FiltreQt(const QString& filtre)
{
    // Pieces are read in pairs. Example: "Textes (*.txt)|*.txt|Tous|*.*" gives "Textes
    // (*.txt);;Tous (*)", because the description loses its own parenthesized part and is rebuilt
    // from the patterns. A trailing piece with no pattern is dropped by the i + 1 < size test.
    const QStringList morceaux = filtre.split(QLatin1Char('|'));
    QStringList entrees;
    for (int i = 0; i + 1 < morceaux.size(); i += 2) {
        QString description = morceaux[i].trimmed();
        const int parenthese = description.indexOf(QLatin1Char('('));
        if (parenthese >= 0)
            description = description.left(parenthese).trimmed();
        QStringList motifs;
        // Patterns separated by ';' become separated by spaces, as Qt expects, and empty pieces
        // are skipped. For example, "*.a; *.b" becomes "*.a *.b".
        for (const QString& motif : morceaux[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            motifs << (motif.trimmed() == QStringLiteral("*.*") ? QStringLiteral("*") : motif.trimmed());
        entrees << description + QStringLiteral(" (") + motifs.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entrees.join(QStringLiteral(";;"));
}

QPoint PlacerAuPointeur(const QPoint& souris, const QSize& taille, const QRect& ecran)
{
    // The corner starts at the pointer and is pulled left or up so the far edge stays on screen
    // (right() + 1 is the exclusive edge), but it never goes past the screen's left or top.
    // Example: screen 0..1919, box width 400, pointer x 1800 gives min(1800, 1520) = 1520. A box
    // wider than the screen ends at the left edge.
    const int gauche = std::max(ecran.left(), std::min(souris.x(), ecran.right() + 1 - taille.width()));
    const int haut = std::max(ecran.top(), std::min(souris.y(), ecran.bottom() + 1 - taille.height()));
    return {gauche, haut};
}

TInteractionQt::TInteractionQt(QWidget* parent)
    : FParent(parent)
{
}

// Without a stored parent, this returns whatever window is active at call time, which may be null;
// the box then has no parent.
QWidget* TInteractionQt::Parent() const
{
    if (FParent)
        return FParent;
    QWidget* actif = QApplication::activeWindow();
    return actif;
}

QMessageBox* TInteractionQt::BoiteOuverte()
{
    return gBoiteOuverte.data();
}

void TInteractionQt::Message(const QString& texte)
{
    QMessageBox boite(QMessageBox::Information, TitreAppli(Parent()), TexteBoite(texte),
                      QMessageBox::NoButton, Parent());
    boite.setObjectName(QStringLiteral("BoiteMessage"));
    QPushButton* ok = boite.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtOK"));
    ok->setAccessibleName(QStringLiteral("OK"));
    boite.setEscapeButton(ok);
    gBoiteOuverte = &boite;
    boite.exec();
    gBoiteOuverte = nullptr;
}

bool TInteractionQt::QuestionOuiNon(const QString& texte)
{
    // Only the yes/no question opens at the mouse pointer; the three-way question keeps Qt's
    // default placement.
    return PoserQuestion(Parent(), texte, false, true) == TReponse::Oui;
}

TReponse TInteractionQt::QuestionOuiNonAnnuler(const QString& texte)
{
    return PoserQuestion(Parent(), texte, true, false);
}

bool TInteractionQt::SaisirTexte(const QString& titre, const QString& invite, QString& valeur)
{
    QInputDialog boite(Parent());
    boite.setObjectName(QStringLiteral("BoiteSaisie"));
    boite.setWindowTitle(titre);
    boite.setLabelText(TexteBoite(invite));
    boite.setTextValue(valeur);
    boite.setOkButtonText(QStringLiteral("OK"));
    boite.setCancelButtonText(QStringLiteral("Annuler"));
    boite.setAccessibleName(titre);
    // On cancel, valeur is left untouched; it is overwritten only on OK.
    if (boite.exec() != QDialog::Accepted)
        return false;
    valeur = boite.textValue();
    return true;
}

QString TInteractionQt::NomFichierOuvrir(const QString& titre, const QString& dossier,
                                         const QString& filtre)
{
    QFileDialog dialogue(Parent(), titre, dossier, FiltreQt(filtre));
    dialogue.setObjectName(QStringLiteral("DialogueOuvrir"));
    dialogue.setAcceptMode(QFileDialog::AcceptOpen);
    dialogue.setFileMode(QFileDialog::ExistingFile);
    // Le dialogue de Qt compare les motifs sans tenir compte de la casse
    // (*.KVR montre mur.kvr) ; celui du bureau GTK les compare tels quels.
    dialogue.setOption(QFileDialog::DontUseNativeDialog, true);
    // An accepted dialog with no selected file returns an empty string, just as cancelling does.
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return {};
    return dialogue.selectedFiles().constFirst();
}

QString TInteractionQt::NomFichierEnregistrer(const QString& titre, const QString& dossier,
                                              const QString& nomPropose, const QString& filtre,
                                              const QString& extensionDefaut, int& indexFiltre)
{
    // Le gestionnaire de documents pose lui-même la question du fichier
    // existant : le dialogue ne la pose pas une deuxième fois. Un fichier en
    // lecture seule est refusé et le dialogue revient.
    const QStringList entrees = FiltreQt(filtre).split(QStringLiteral(";;"));
    QString propose = nomPropose;
    // Each pass builds a fresh dialog. A read-only choice shows a message and reopens the dialog,
    // until the user picks a usable name or cancels.
    for (;;) {
        QFileDialog dialogue(Parent(), titre, dossier, FiltreQt(filtre));
        dialogue.setObjectName(QStringLiteral("DialogueEnregistrer"));
        dialogue.setAcceptMode(QFileDialog::AcceptSave);
        dialogue.setFileMode(QFileDialog::AnyFile);
        dialogue.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialogue.setOption(QFileDialog::DontUseNativeDialog, true);
        dialogue.setDefaultSuffix(extensionDefaut);
        // indexFiltre is 1-based: 2 selects entrees[1]. Values out of range leave Qt's default
        // filter.
        if (indexFiltre >= 1 && indexFiltre <= entrees.size())
            dialogue.selectNameFilter(entrees[indexFiltre - 1]);
        if (!propose.isEmpty())
            dialogue.selectFile(propose);
        if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
            return {};
        const QString nom = dialogue.selectedFiles().constFirst();
        // The chosen filter is written back as a 1-based index for the caller. If the selected
        // filter is not found in the list, indexFiltre keeps its previous value.
        const int choisi = entrees.indexOf(dialogue.selectedNameFilter());
        if (choisi >= 0)
            indexFiltre = choisi + 1;
        const QFileInfo info(nom);
        // Only existing files are tested; a new name is returned as is. The file counts as
        // read-only when either QFileInfo or FichierEnLectureSeule says so.
        if (info.exists() && (!info.isWritable() || FichierEnLectureSeule(nom))) {
            // '\r' is the port's line separator; Message turns it into a newline through
            // TexteBoite.
            Message(nom + QStringLiteral(" :\rfichier en lecture seule, choisissez un autre nom"));
            // Only the bare file name is proposed again, and the next dialog opens in dossier.
            propose = info.fileName();
            continue;
        }
        return nom;
    }
}
