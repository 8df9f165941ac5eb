#include "files/U_CRC.h"

namespace {

constexpr std::array<quint32, 256> ConstruireTable()
{
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[i] = c;
    }
    return table;
}

// Une consultation de table par octet.
inline quint32 VerserOctet(quint32 crc, quint8 octet)
{
    return (crc >> 8) ^ TableCRC[(crc ^ octet) & 0xFFu];
}

// Le nombre d'octets est versé comme un entier signé sur 32 bits : on en
// garde les 32 bits de poids faible (complément à deux pour un négatif).
inline quint32 VerserNombre(quint32 crc, qsizetype nb)
{
    const quint32 n = static_cast<quint32>(nb);
    crc = VerserOctet(crc, static_cast<quint8>(n));
    crc = VerserOctet(crc, static_cast<quint8>(n >> 8));
    crc = VerserOctet(crc, static_cast<quint8>(n >> 16));
    return VerserOctet(crc, static_cast<quint8>(n >> 24));
}

} // namespace

constinit const std::array<quint32, 256> TableCRC = ConstruireTable();

void CRCInit(quint32& crc)
{
    crc = 0xFFFFFFFFu;
}

void CRCAjouter(quint32& crc, const void* donnees, qsizetype nb, bool ajouterNb)
{
    quint32 c = crc;
    const auto* octet = static_cast<const quint8*>(donnees);
    for (qsizetype i = 0; i < nb; ++i)
        c = VerserOctet(c, octet[i]);
    if (ajouterNb)
        c = VerserNombre(c, nb);
    crc = c;
}

quint32 CRCBloc(const void* donnees, qsizetype nb)
{
    quint32 crc;
    CRCInit(crc);
    CRCAjouter(crc, donnees, nb, true);
    return crc;
}

quint32 CRCTexte(QStringView texte)
{
    quint32 crc;
    CRCInit(crc);
    if (texte.isEmpty())
        return crc;
    // Les unités UTF-16 sont versées telles quelles, poids faible d'abord,
    // sans passer par une copie en octets.
    for (const QChar u : texte) {
        const char16_t v = u.unicode();
        crc = VerserOctet(crc, static_cast<quint8>(v));
        crc = VerserOctet(crc, static_cast<quint8>(v >> 8));
    }
    return VerserNombre(crc, 2 * texte.size());
}
