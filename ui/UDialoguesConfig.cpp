#include "ui/UDialoguesConfig.h"

#include "ui/UBaseM2.h"
#include "ui/UConfig.h"
#include "ui/USelLangue.h"
#include "ui/UTextesNdc.h"

#include <QAction>

namespace {

void AfficherLangue(TFBaseM2& base)
{
    // Un « & » du nom de langue ne doit pas devenir un raccourci.
    QString nom = LangueNdc();
    nom.replace(QLatin1Char('&'), QStringLiteral("&&"));
    base.MiLangue->setText(QStringLiteral("&Langue (") + nom + QLatin1Char(')'));
}

} // namespace

void InstallerDialoguesConfig(TFBaseM2& base)
{
    TFBaseM2* b = &base;
    base.ChargerLangues = [b] {
        const bool lus = ChargerTextesNdc(false);
        if (lus)
            AfficherLangue(*b);
        b->MiLangue->setVisible(lus);
    };
    base.ChoisirLangue = [b] {
        if (SelectionnerLangueNdc(b))
            AfficherLangue(*b);
    };
    base.OuvrirOptions = [b] { ConfigurerApplication(b, b->DF); };
}
