/*
 * Converts doubles and integers to and from text, always with a point as the decimal separator,
 * whatever the user's locale. ReelVersTexte rounds through the scientific form of std::to_chars,
 * then rebuilds fixed or exponent notation from the significant digits. AjouterReelFixe writes
 * fixed notation aligned to the right, and ReelFixe wraps it. Reading first trims the text and
 * rejects non-ASCII text through TexteAscii, checks the grammar, then calls std::from_chars, so
 * only whole strings are accepted. TexteVersReel and TexteVersEntier turn a false result into an
 * EErrConversion.
 */
#include "util/Nombres.h"

#include "util/Erreurs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

QString ReelVersTexte(double v, int chiffres)
{
    // Precision is clamped to 1..17, because chiffres - 1 below must not be negative and 17
    // significant digits already let a double round-trip.
    if (chiffres < 1)
        chiffres = 1;
    if (chiffres > 17)
        chiffres = 17;
    // NaN and the infinities are spelled out by name. Zero, including -0.0 which compares equal to
    // it, is written as a plain unsigned 0.
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (v == 0.0)
        return QStringLiteral("0");

    // Arrondi à `chiffres` chiffres significatifs par la forme scientifique,
    // qui donne aussi l'exposant après arrondi (9.9999…E14 -> 1E15).
    char tampon[64];
    const auto res = std::to_chars(tampon, tampon + sizeof tampon, v,
                                   std::chars_format::scientific, chiffres - 1);
    const std::string sci(tampon, res.ptr);
    const auto posE = sci.find('e');
    // The exponent after the 'e' has a sign and at least two digits, such as "+02", which stoi
    // reads as 2.
    const int exposant = std::stoi(sci.substr(posE + 1));
    const bool negatif = sci[0] == '-';
    // Removing the sign and the point leaves the significant digits. Trailing zeros are then
    // dropped, so 1.000e+02 keeps just "1".
    std::string mantisse = sci.substr(negatif ? 1 : 0, posE - (negatif ? 1 : 0));
    std::string chiffresSig;
    for (char c : mantisse)
        if (c != '.')
            chiffresSig += c;
    while (chiffresSig.size() > 1 && chiffresSig.back() == '0')
        chiffresSig.pop_back();

    std::string resultat = negatif ? "-" : "";
    const double absolu = std::fabs(v);
    // Fixed notation is used when the value is not tiny and its integer part fits in chiffres
    // digits. Example: v=123.456 with chiffres=4 gives 1.235e+02 from to_chars, so the digits are
    // 1235, exposant is 2, there are 3 integer places, and the result is 123.5.
    if (absolu >= 0.00001 && exposant < chiffres) {
        if (exposant >= 0) {
            const std::size_t entiers = static_cast<std::size_t>(exposant) + 1;
            if (chiffresSig.size() <= entiers) {
                // When there are fewer digits than integer places, zeros pad the number: digits
                // "1" with exposant 2 give 100.
                resultat += chiffresSig + std::string(entiers - chiffresSig.size(), '0');
            } else {
                resultat += chiffresSig.substr(0, entiers) + "." + chiffresSig.substr(entiers);
            }
        } else {
            // With a negative exponent, leading zeros follow the point: exposant -4 with digits 12
            // gives 0.00012.
            resultat += "0." + std::string(static_cast<std::size_t>(-exposant - 1), '0') + chiffresSig;
        }
    } else {
        // Exponent form is the first digit, then an optional fraction, then E and the exponent
        // with no plus sign or padding, e.g. 1E20 or 1.5E-6.
        resultat += chiffresSig.substr(0, 1);
        if (chiffresSig.size() > 1)
            resultat += "." + chiffresSig.substr(1);
        resultat += "E" + std::to_string(exposant);
    }
    // Only ASCII characters are produced here, so the Latin-1 conversion is exact.
    return QString::fromLatin1(resultat.c_str());
}

void AjouterReelFixe(QString& texte, double v, int largeur, int decimales)
{
    // -0.0 compares equal to 0.0, and assigning a literal positive zero removes the sign bit
    // before to_chars sees it.
    if (v == 0.0)
        v = 0.0; // -0 -> 0
    // Fixed notation of a large double can need over 300 integer digits. If to_chars still fails,
    // n is 0 and only the padding is written.
    char tampon[400];
    const auto res = std::to_chars(tampon, tampon + sizeof tampon, v, std::chars_format::fixed,
                                   decimales);
    qsizetype n = res.ec == std::errc() ? res.ptr - tampon : 0;
    const char* debut = tampon;
    // Une valeur qui s'arrondit à zéro s'écrit sans signe : « -0.000 » au
    // point de l'axe neutre ne dit rien de plus que « 0.000 ».
    if (n > 0 && tampon[0] == '-' && std::all_of(tampon + 1, tampon + n, [](char c) {
            return c == '0' || c == '.';
        })) {
        ++debut;
        --n;
    }
    // Spaces pad the text up to largeur. Text that is longer than largeur is written whole, never
    // cut.
    for (qsizetype i = n; i < largeur; ++i)
        texte += QLatin1Char(' ');
    texte += QLatin1StringView(debut, n);
}

QString ReelFixe(double v, int largeur, int decimales)
{
    QString texte;
    AjouterReelFixe(texte, v, largeur, decimales);
    return texte;
}

namespace {

// Vrai quand t (sans blancs autour) suit la grammaire des réels.
bool GrammaireReel(const std::string& t)
{
    std::size_t i = 0;
    const std::size_t n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-'))
        ++i;
    std::size_t chiffres = 0;
    while (i < n && t[i] >= '0' && t[i] <= '9') {
        ++i;
        ++chiffres;
    }
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && t[i] >= '0' && t[i] <= '9') {
            ++i;
            ++chiffres;
        }
    }
    // At least one digit is required in the integer or fraction part. "5." and ".5" pass, while
    // "." and "+" fail.
    if (chiffres == 0)
        return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            ++i;
        std::size_t chiffresExp = 0;
        while (i < n && t[i] >= '0' && t[i] <= '9') {
            ++i;
            ++chiffresExp;
        }
        // An exponent letter must be followed by at least one digit, so "1e" and "1e+" fail.
        if (chiffresExp == 0)
            return false;
    }
    // Any leftover character, including a blank inside the number, makes the text invalid.
    return i == n;
}

// Le texte sans blancs (caractères jusqu'à U+0020) en tête et en fin, en
// ASCII ; vide quand il contient un caractère non ASCII.
std::string TexteAscii(const QString& s)
{
    qsizetype debut = 0;
    qsizetype fin = s.size();
    // Blanks are all code units up to U+0020, control characters included.
    while (debut < fin && s[debut].unicode() <= 0x20)
        ++debut;
    while (fin > debut && s[fin - 1].unicode() <= 0x20)
        --fin;
    std::string t;
    t.reserve(static_cast<std::size_t>(fin - debut));
    for (qsizetype i = debut; i < fin; ++i) {
        const char16_t c = s[i].unicode();
        // An empty result fails both readers, since empty text has no digit.
        if (c >= 0x80)
            return {};
        t += static_cast<char>(c);
    }
    return t;
}

} // namespace

bool LireReel(const QString& s, double& v)
{
    std::string t = TexteAscii(s);
    if (!GrammaireReel(t))
        return false;
    // from_chars ne prend ni « + » en tête ni un point sans chiffre avant.
    std::size_t debut = 0;
    // t is not empty here, because the grammar has required at least one digit.
    if (t[0] == '+')
        debut = 1;
    double resultat = 0.0;
    const auto res = std::from_chars(t.data() + debut, t.data() + t.size(), resultat,
                                     std::chars_format::general);
    // Example: "1e-400" underflows and reads as 0, while "1e400" overflows and is refused. posE +
    // 1 exists because the grammar requires digits after the exponent letter.
    if (res.ec == std::errc::result_out_of_range) {
        // Sous-dépassement (exposant négatif) : le nombre vaut zéro ;
        // dépassement : refusé.
        const auto posE = t.find_first_of("eE");
        if (posE == std::string::npos || t[posE + 1] != '-')
            return false;
        resultat = 0.0;
    } else if (res.ec != std::errc() || res.ptr != t.data() + t.size())
        return false;
    if (!std::isfinite(resultat))
        return false;
    v = resultat;
    return true;
}

bool LireEntier64(const QString& s, qint64& v)
{
    const std::string t = TexteAscii(s);
    if (t.empty())
        return false;
    std::size_t debut = 0;
    if (t[0] == '+')
        debut = 1;
    if (debut >= t.size())
        return false;
    // from_chars would accept "-5" after the '+' is skipped, so the text "+-5" has to be refused
    // here.
    if (t[debut] == '-' && debut == 1)
        return false;
    long long resultat = 0;
    const auto res = std::from_chars(t.data() + debut, t.data() + t.size(), resultat, 10);
    // A value outside the 64-bit range gives result_out_of_range, and trailing characters leave
    // ptr short. Either case fails.
    if (res.ec != std::errc() || res.ptr != t.data() + t.size())
        return false;
    v = resultat;
    return true;
}

bool LireEntier(const QString& s, int& v)
{
    qint64 grand = 0;
    // The range is checked on the 64-bit value, so 2147483648 is read and then refused.
    if (!LireEntier64(s, grand) || grand < INT32_MIN || grand > INT32_MAX)
        return false;
    v = static_cast<int>(grand);
    return true;
}

double TexteVersReel(const QString& s)
{
    double v = 0.0;
    if (!LireReel(s, v))
        throw EErrConversion(QStringLiteral("« %1 » n'est pas un nombre réel correct").arg(s));
    return v;
}

int TexteVersEntier(const QString& s)
{
    int v = 0;
    if (!LireEntier(s, v))
        throw EErrConversion(QStringLiteral("« %1 » n'est pas un nombre entier correct").arg(s));
    return v;
}
