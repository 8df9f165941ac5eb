/*
 * Adapts the document manager's settings interface to a TWinReg. Each method forwards to it, and
 * does nothing or returns an empty string once it is gone.
 */
#include "docs/ReglagesDocFich.h"

#include "settings/CwinReg.h"

TReglagesWinReg::TReglagesWinReg(TDocFich* DF, TWinReg* WR)
    : QObject(DF)
    , FDF(DF)
    , FWR(WR)
{
    FDF->CompWinReg = this;
}

TReglagesWinReg::~TReglagesWinReg()
{
    // The pointer is cleared only while it still points here, so a store installed later keeps its
    // place.
    if (FDF && FDF->CompWinReg == this)
        FDF->CompWinReg = nullptr;
}

void TReglagesWinReg::ChargeReg(int numcfg)
{
    if (FWR)
        FWR->ChargeReg(numcfg);
}

void TReglagesWinReg::RangeReg(int numcfg)
{
    if (FWR)
        FWR->RangeReg(numcfg);
}

QString TReglagesWinReg::GetStr(const QString& NomValeur)
{
    return FWR ? FWR->GetStr(NomValeur) : QString();
}

void TReglagesWinReg::PutStrAussitot(const QString& NomValeur, const QString& DonneesValeur)
{
    if (FWR)
        FWR->PutStrAussitot(NomValeur, DonneesValeur);
}

void TReglagesWinReg::PutStr(const QString& NomValeur, const QString& DonneesValeur)
{
    if (FWR)
        FWR->PutStr(NomValeur, DonneesValeur);
}
