// Listes et blocs délimités, décodage d'octets : aucune entrée ne doit faire
// planter, boucler ni perdre de texte.
#include "util/StringUtils.h"
#include "Verifier.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    const QByteArray octets(reinterpret_cast<const char*>(donnees), static_cast<qsizetype>(taille));

    // Décodage d'un fichier texte quelconque.
    QString texte;
    DecoderOctets(octets, texte);

    // Un bloc délimité rend exactement le texte qu'il enferme, et ce qui le
    // suit reste intact, sur une ou plusieurs lignes.
    for (bool uneLigne : {false, true}) {
        const QString suite = QStringLiteral("suite\r\n");
        QString bloc = DelimiterTexte(texte, uneLigne) + suite;
        const QString relu = ExtraireBloc(bloc, uneLigne);
        Verifier(relu == texte);
        Verifier(bloc == suite);
    }

    // Lecture d'un bloc quelconque : termine et ne fait que consommer.
    QString brut = texte;
    const qsizetype avant = brut.size();
    ExtraireBloc(brut, false);
    Verifier(brut.size() <= avant);
    brut = texte;
    ExtraireBloc(brut, true);

    // Découpage en champs : la liste se vide toujours et les champs
    // réassemblés redonnent le texte.
    for (const QString& sep : {QStringLiteral("\r\n"), QStringLiteral(";")}) {
        QString liste = texte;
        QString recompose;
        qsizetype n = 0;
        const qsizetype attendus = NbChamps(texte, sep);
        while (!liste.isEmpty()) {
            const QString champ = ExtrairePremier(liste, sep);
            recompose += (n ? sep : QString()) + champ;
            ++n;
            Verifier(n <= texte.size() + 1);
        }
        // Un texte qui finit par le séparateur a un dernier champ vide que
        // l'extraction ne rend pas.
        if (!texte.endsWith(sep))
            Verifier(recompose == texte && n == attendus);
        if (n > 0 && n < 50) {
            Verifier(Champ(static_cast<int>(n - 1), texte, sep).size() <= texte.size());
            const QString sans = StrSupp(0, texte, sep);
            Verifier(sans.size() <= texte.size());
        }
    }

    // Codage en lettres aller-retour.
    const QByteArray code = CoderDecoderTexte(octets, QLatin1Char('C'));
    Verifier(code.size() == 2 * octets.size());
    Verifier(CoderDecoderTexte(code, QLatin1Char('D')) == octets);
    return 0;
}
