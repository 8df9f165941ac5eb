/*
 * An About dialog with a normalised revision text, a read-only information pane and a "do not show
 * at startup" box. The box is stored as the revision string itself under InfoVersNoAff, so a new
 * revision shows the dialog at startup again. WR's load handler arms InitialShow once, and
 * MontrerModal stores the window state after every showing.
 */
#include "ui/Uinforev.h"

#include "settings/CwinReg.h"
#include "util/Interaction.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

const QString NomNoAff = QStringLiteral("InfoVersNoAff");

} // namespace

QString TexteRevision(const QString& version)
{
    const QString sansRevision = QStringLiteral("informations de révision non accessibles");
    const QString v = version.trimmed();
    if (v.isEmpty())
        return sansRevision;
    const QStringList morceaux = v.split(QLatin1Char('.'));
    if (morceaux.size() > 4)
        return sansRevision;
    QStringList numeros;
    for (const QString& m : morceaux) {
        // Des chiffres seulement : ni signe, ni blanc, ni vide.
        bool ok = !m.isEmpty();
        for (QChar c : m)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        // toUInt can still fail on very long digit strings, which also gives the fallback.
        const uint n = ok ? m.toUInt(&ok) : 0;
        if (!ok || n > 65535)
            return sansRevision;
        numeros << QString::number(n);
    }
    while (numeros.size() < 4)
        numeros << QStringLiteral("0");
    return QStringLiteral("Révision ") + numeros.join(QLatin1Char('.'));
}

// Without a version the dialog cannot be built: a message is shown and the process ends.
TFinfoRev::TFinfoRev()
{
    Interaction().Message(QStringLiteral("InfoRev ne peut être instanciée directement"));
    std::exit(EXIT_FAILURE);
}

// FRevision is set in the initialiser list because Construire puts it in the label; the load and
// store handlers are set before ChargeFenReg.
TFinfoRev::TFinfoRev(const QString& version)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , FRevision(TexteRevision(version))
{
    setObjectName(QStringLiteral("FinfoRev"));
    setAccessibleName(QStringLiteral("À propos"));
    Construire();
    WR = new TWinReg(this);
    WR->OnChargeReg = [this] { WRChargeReg(); };
    WR->OnRangeReg = [this] { WRRangeReg(); };
    WR->ChargeFenReg();
}

TFinfoRev::~TFinfoRev() = default;

void TFinfoRev::Construire()
{
    setModal(true);
    auto* l = new QVBoxLayout(this);
    LbRev = new QLabel(FRevision, this);
    LbRev->setObjectName(QStringLiteral("LbRev"));
    LbRev->setAccessibleName(QStringLiteral("Révision"));
    LbRev->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->addWidget(LbRev);

    MemoRev = new QPlainTextEdit(this);
    MemoRev->setObjectName(QStringLiteral("MemoRev"));
    MemoRev->setAccessibleName(QStringLiteral("Informations sur le programme"));
    MemoRev->setReadOnly(true);
    MemoRev->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoRev->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Fond de la fenêtre : un texte à lire, pas à saisir.
    QPalette p = MemoRev->palette();
    p.setColor(QPalette::Base, palette().color(QPalette::Window));
    MemoRev->setPalette(p);
    l->addWidget(MemoRev, 1);

    auto* bas = new QHBoxLayout;
    CkBxNoAffi = new QCheckBox(QStringLiteral("ne plus afficher cette fenêtre au démarrage"), this);
    CkBxNoAffi->setObjectName(QStringLiteral("CkBxNoAffi"));
    CkBxNoAffi->setAccessibleName(QStringLiteral("ne plus afficher cette fenêtre au démarrage"));
    bas->addWidget(CkBxNoAffi, 1);
    BtOK = new QPushButton(QStringLiteral("OK"), this);
    BtOK->setObjectName(QStringLiteral("BtOK"));
    BtOK->setAccessibleName(QStringLiteral("OK"));
    BtOK->setDefault(true);
    connect(BtOK, &QPushButton::clicked, this, &QDialog::accept);
    bas->addWidget(BtOK);
    l->addLayout(bas);
    resize(460, 220);
}

void TFinfoRev::WRChargeReg()
{
    // Checked only when the stored text equals the current revision; setting initial lets
    // InitialShow act.
    CkBxNoAffi->setChecked(WR->GetStr(NomNoAff) == FRevision);
    initial = true;
}

void TFinfoRev::WRRangeReg()
{
    // An unchecked box stores an empty string.
    WR->PutStr(NomNoAff, CkBxNoAffi->isChecked() ? FRevision : QString());
}

bool TFinfoRev::NoAffInfo() const
{
    return CkBxNoAffi->isChecked();
}

void TFinfoRev::MontrerModal()
{
    exec();
    // Rangé dans le magasin, écrit à la fin du programme avec le reste.
    WR->RangeFenReg();
}

void TFinfoRev::InitialShow()
{
    // initial is cleared whatever the result, so the startup showing happens at most once per
    // load.
    const bool montrer = initial && !CkBxNoAffi->isChecked();
    initial = false;
    if (montrer)
        MontrerModal();
}

void TFinfoRev::MontrerAPropos()
{
    LbRev->setText(FRevision);
    MontrerModal();
}

void TFinfoRev::showEvent(QShowEvent* e)
{
    // Toujours au centre de l'écran, quelle que soit la place retenue.
    if (const QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(ecran->availableGeometry().center());
        move(r.topLeft());
    }
    QDialog::showEvent(e);
}
