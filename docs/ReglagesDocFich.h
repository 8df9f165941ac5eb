#pragma once
// Le magasin de réglages du gestionnaire de documents : le composant de
// réglages (TWinReg) de la fenêtre de base.
#include "docs/CDocFich.h"

#include <QObject>
#include <QPointer>

class TWinReg;

class TReglagesWinReg : public QObject, public TReglagesDocFich {
public:
    // Enfant du gestionnaire, dont il devient CompWinReg ; WR peut disparaître
    // avant lui (plus rien n'est alors lu ni rangé).
    TReglagesWinReg(TDocFich* DF, TWinReg* WR);
    ~TReglagesWinReg() override;

    void ChargeReg(int numcfg) override;
    void RangeReg(int numcfg) override;
    QString GetStr(const QString& NomValeur) override;
    void PutStr(const QString& NomValeur, const QString& DonneesValeur) override;
    void PutStrAussitot(const QString& NomValeur, const QString& DonneesValeur) override;

private:
    QPointer<TDocFich> FDF;
    QPointer<TWinReg> FWR;
};
