#include "ui/UDialoguesConfig.h"

#include "binding/CDataControl.h"
#include "calc/UTextesNdc.h"
#include "ui/UBaseM2.h"
#include "ui/UConfig.h"
#include "ui/USelLangue.h"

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
        if (!SelectionnerLangueNdc(b))
            return;
        AfficherLangue(*b);
        // La ligne d'état et la liste des résultats du calcul montré
        // passent à la nouvelle langue.
        if (b->DC)
            b->DC->Afficher();
    };
    base.OuvrirOptions = [b] { ConfigurerApplication(b, b->DF); };
}
