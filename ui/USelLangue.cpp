/*
 * Shows the language dialog filled from the loaded texts table, places it at the mouse pointer,
 * and on OK makes the chosen language current.
 */
#include "ui/USelLangue.h"

#include "calc/UTextesNdc.h"
#include "ui/UInteractionQt.h"
#include "util/StringUtils.h"

#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStringList>
#include <QVBoxLayout>

TFSelLangue::TFSelLangue(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FSelLangue"));
    setWindowTitle(QStringLiteral("Sélection de la langue pour les sorties"));
    setAccessibleName(windowTitle());
    setMinimumHeight(100);

    LbLng = new QLabel(QStringLiteral("Langue active :"), this);
    LbLng->setObjectName(QStringLiteral("LbLng"));
    LbLng->setAccessibleName(QStringLiteral("Langue active"));
    CBxLng = new QComboBox(this);
    CBxLng->setObjectName(QStringLiteral("CBxLng"));
    CBxLng->setAccessibleName(QStringLiteral("Langue active"));
    CBxLng->setEditable(false);
    CBxLng->setMinimumWidth(150);
    CBxLng->setToolTip(QStringLiteral(
        "La liste des langues disponibles pour l'édition des notes de calcul. Des langues peuvent "
        "être ajoutées et des impropriétés corrigées dans le fichier \"textesndc.txt\", soit "
        "directement par le bloc-notes, soit par l'éditeur de fichiers de service (menu de base : "
        "Voir, Fichiers de service)"));
    LbLng->setBuddy(CBxLng);

    BtsOkAnnuler = BoutonsOkAnnuler(this);

    auto* ligne = new QHBoxLayout;
    ligne->addWidget(LbLng);
    ligne->addWidget(CBxLng, 1);
    auto* l = new QVBoxLayout(this);
    l->addLayout(ligne);
    l->addStretch(1);
    l->addWidget(BtsOkAnnuler);
}

bool SelectionnerLangueNdc(QWidget* owner)
{
    // The texts are loaded only while the table is still empty.
    if (TableTextesNdc().isEmpty())
        ChargerTextesNdc(true);
    TFSelLangue FSelLangue(owner);
    // Liste triée, choix seulement.
    QStringList langues;
    const QString liste = LanguesNdc();
    // LanguesNdc gives one language per line; they are sorted case-sensitively before filling the
    // non-editable combo box.
    for (int i = 0, n = int(NbLignes(liste)); i < n; ++i)
        langues << Ligne(i, liste);
    langues.sort(Qt::CaseSensitive);
    FSelLangue.CBxLng->addItems(langues);
    // findText gives -1 when the current language is not in the list, which leaves no entry
    // selected.
    FSelLangue.CBxLng->setCurrentIndex(FSelLangue.CBxLng->findText(LangueNdc()));

    FSelLangue.adjustSize();
    const QPoint souris = QCursor::pos();
    QScreen* ecran = QGuiApplication::screenAt(souris);
    if (!ecran)
        ecran = QGuiApplication::primaryScreen();
    // La taille du cadre n'est connue qu'une fois la fenêtre créée ; les
    // bords du système s'ajoutent à celle du contenu.
    FSelLangue.winId();
    QSize taille = FSelLangue.frameGeometry().size().expandedTo(FSelLangue.size());
    if (ecran)
        FSelLangue.move(PlacerAuPointeur(souris, taille, ecran->availableGeometry()));
    if (FSelLangue.exec() != QDialog::Accepted)
        return false;
    // Only an accepted dialog changes the language, and it gets the combo's current text as is.
    ChoisirLangueNdc(FSelLangue.CBxLng->currentText());
    return true;
}
