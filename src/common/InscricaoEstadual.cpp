/*
 * Checks a state tax registration number against the check-digit rule of a two-letter state code.
 * ConfereInscricaoEstadual strips separators, handles the exemption words, picks the state's rule
 * from a fixed table and runs it on the digits. Each rule tests the length, sometimes a prefix,
 * and one or two check digits. Digitos gives the rules 1-based digit positions and weighted sums,
 * and M11 is the modulus-11 reduction most rules share. ValidaInscricaoEstadual turns the result
 * into an error message.
 */
#include "InscricaoEstadual.h"
#include "Mensagens.h"
#include <QHash>
#include <functional>
#include <initializer_list>
#include <vector>

namespace {

// The digits of a registration, position 1 at the left (index 0 unused).
class Digitos
{
public:
    // Each character becomes its code minus '0'. ConfereInscricaoEstadual checks that the text is
    // all digits before building one.
    explicit Digitos(const QString &t)
    {
        d.push_back(0);
        for (const QChar c : t)
            d.push_back(c.unicode() - u'0');
    }
    // Every rule tests the length before reading positions, so the positions it reads exist.
    int operator[](int posicao) const { return d[posicao]; }
    int Tamanho() const { return int(d.size()) - 1; }
    // Σ digit × weight over the given positions, weights left to right.
    int Soma(std::initializer_list<int> posicoes, std::initializer_list<int> pesos) const
    {
        // Weights pair with positions in order; the weight list must be at least as long as the
        // position list.
        int s = 0;
        auto p = pesos.begin();
        for (int pos : posicoes)
            s += d[pos] * *p++;
        return s;
    }
    // Σ over positions primeira, primeira+1, ... with the weights given.
    int Soma(int primeira, std::initializer_list<int> pesos) const
    {
        // For example, Soma(4, {6, 5, 4, 3, 2}) weighs positions 4 to 8.
        int s = 0, pos = primeira;
        for (int w : pesos)
            s += d[pos++] * w;
        return s;
    }
    // Σ over positions 1..n with the weights n+1, n, ..., 2.
    int SomaDecrescente(int n) const
    {
        // For example, n = 8 puts the weights 9 down to 2 on positions 1 to 8.
        int s = 0;
        for (int pos = 1; pos <= n; ++pos)
            s += d[pos] * (n + 2 - pos);
        return s;
    }
    // The number made of positions 1..n.
    qint64 Numero(int n) const
    {
        // For example, the digits 03012345 give 3012345; leading zeros vanish, and the range
        // checks compare these plain numbers.
        qint64 v = 0;
        for (int pos = 1; pos <= n; ++pos)
            v = v * 10 + d[pos];
        return v;
    }

private:
    std::vector<int> d;
};

// The usual rule: r = S mod 11; r of 0 or 1 gives 0, otherwise 11 - r.
int M11(int soma)
{
    // For example, a sum of 130 leaves 9 and gives 2; a sum of 121 leaves 0 and gives 0.
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

bool Prefixo(const QString &t, std::initializer_list<const char *> prefixos)
{
    for (const char *p : prefixos)
        if (t.startsWith(QLatin1String(p)))
            return true;
    return false;
}

// One check digit at the last position, weights n+1..2 over the n digits before, M11.
bool UmDigitoM11(const Digitos &d)
{
    // n counts the digits before the last. A 9-digit number weighs positions 1-8 with 9..2 and
    // checks position 9.
    const int n = d.Tamanho() - 1;
    return M11(d.SomaDecrescente(n)) == d[n + 1];
}

// AC and DF: two check digits at positions 12 and 13.
bool AcreDF(const Digitos &d)
{
    // The second digit's sum covers positions 1-12, so it includes the first check digit.
    return M11(d.Soma(1, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == d[12]
           && M11(d.Soma(1, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == d[13];
}

bool AC(const QString &t, const Digitos &d) { return t.size() == 13 && Prefixo(t, {"01"}) && AcreDF(d); }

// Federal district: "07" until 2020, "08" since; later sequences only need a new prefix here.
bool DF(const QString &t, const Digitos &d) { return t.size() == 13 && Prefixo(t, {"07", "08"}) && AcreDF(d); }

bool AL(const QString &t, const Digitos &d)
{
    if (t.size() != 9 || !Prefixo(t, {"24"}))
        return false;
    // The sum times 10, mod 11, with a remainder of 10 giving 0. For example, a sum of 100 gives
    // 1000 mod 11 = 10, so the digit is 0.
    const int r = d.SomaDecrescente(8) * 10 % 11;
    return (r == 10 ? 0 : r) == d[9];
}

bool AM(const QString &t, const Digitos &d)
{
    if (t.size() != 9)
        return false;
    const int s = d.SomaDecrescente(8);
    // A sum below 11 gives 11 minus the sum, so 7 gives 4. Sums of 0 and 1 give 11 and 10, which
    // match no digit.
    const int dv = s < 11 ? 11 - s : M11(s);
    return dv <= 9 && dv == d[9];
}

bool AP(const QString &t, const Digitos &d)
{
    if (t.size() != 9 || !Prefixo(t, {"03"}))
        return false;
    // The first 8 digits as a number choose the addend p and the digit dd used for a result of 11;
    // numbers outside both ranges use 0 and 0.
    const qint64 n = d.Numero(8);
    int p = 0, dd = 0;
    if (n >= 3000001 && n <= 3017000) {
        p = 5;
        dd = 0;
    } else if (n >= 3017001 && n <= 3019022) {
        p = 9;
        dd = 1;
    }
    // For example, p 5 and a sum of 100 give 105 mod 11 = 6, so the digit is 5.
    int dv = 11 - (p + d.SomaDecrescente(8)) % 11;
    if (dv == 10)
        dv = 0;
    else if (dv == 11)
        dv = dd;
    return dv == d[9];
}

bool BA(const QString &t, const Digitos &d)
{
    const int n = int(t.size());
    if (n != 8 && n != 9)
        return false;
    // The modulus depends on the first digit (8 digits) or the second (9 digits).
    const int seletor = d[n == 8 ? 1 : 2];
    // Selector digits 0-5 and 8 use modulus 10; 6, 7 and 9 use M11.
    const bool modulo10 = seletor <= 5 || seletor == 8;
    auto dv = [modulo10](int s) {
        if (modulo10) {
            const int r = s % 10;
            return r == 0 ? 0 : 10 - r;
        }
        return M11(s);
    };
    // The last digit is computed first, over the base; the one before it then includes it.
    const int base = n - 2;
    int s = 0;
    for (int pos = 1; pos <= base; ++pos)
        s += d[pos] * (base + 2 - pos);
    const int ultimo = dv(s);
    if (ultimo != d[n])
        return false;
    s = 0;
    for (int pos = 1; pos <= base; ++pos)
        s += d[pos] * (base + 3 - pos);
    s += ultimo * 2;
    return dv(s) == d[n - 1];
}

bool NoveDigitosM11(const QString &t, const Digitos &d) { return t.size() == 9 && UmDigitoM11(d); }

bool GO(const QString &t, const Digitos &d)
{
    if (t.size() != 9)
        return false;
    // The first two digits must be 10, 11, 15 or 20-29.
    const int ab = t.left(2).toInt();
    if (ab != 10 && ab != 11 && ab != 15 && (ab < 20 || ab > 29))
        return false;
    const qint64 n = d.Numero(8);
    // This one base number accepts either 0 or 1 as its check digit.
    if (n == 11094402)
        return d[9] == 0 || d[9] == 1;
    // A remainder of 1 gives 1 only for bases from 10103105 to 10119997; other remainders above 1
    // give 11 - r.
    const int r = d.SomaDecrescente(8) % 11;
    int dv;
    if (r == 0)
        dv = 0;
    else if (r == 1)
        dv = (n >= 10103105 && n <= 10119997) ? 1 : 0;
    else
        dv = 11 - r;
    return dv == d[9];
}

// These states need a prefix plus the plain nine-digit M11 rule.
bool MA(const QString &t, const Digitos &d) { return Prefixo(t, {"12"}) && NoveDigitosM11(t, d); }
bool MS(const QString &t, const Digitos &d) { return Prefixo(t, {"28"}) && NoveDigitosM11(t, d); }
bool PA(const QString &t, const Digitos &d) { return Prefixo(t, {"15", "75"}) && NoveDigitosM11(t, d); }

bool MG(const QString &t, const Digitos &d)
{
    if (t.size() != 13)
        return false;
    // First check digit: positions 1-11 with a 0 inserted after the municipality
    // (position 3), weighted 1 2 1 2 ..., adding the digits of each product.
    std::vector<int> trabalho{d[1], d[2], d[3], 0};
    // The 12 working digits take the weights 1 and 2 alternately, starting with 1. A product of 14
    // adds 1 + 4 = 5.
    for (int pos = 4; pos <= 11; ++pos)
        trabalho.push_back(d[pos]);
    int soma = 0;
    for (size_t i = 0; i < trabalho.size(); ++i) {
        const int produto = trabalho[i] * (i % 2 == 0 ? 1 : 2);
        soma += produto / 10 + produto % 10;
    }
    // The digit that brings the sum up to the next multiple of 10: a sum of 37 gives 3, a sum of
    // 40 gives 0.
    const int d1 = (10 - soma % 10) % 10;
    if (d1 != d[12])
        return false;
    // The second digit weighs positions 1-12, the first check digit included.
    return M11(d.Soma(1, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2})) == d[13];
}

bool MT(const QString &t, const Digitos &d)
{
    return t.size() == 11 && M11(d.Soma(1, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == d[11];
}

bool PE(const QString &t, const Digitos &d)
{
    // The 8th digit checks positions 1-7, weighted 8..2. The 9th digit checks positions 1-8, the
    // 8th included.
    if (t.size() == 9) // e-Fisco
        return M11(d.SomaDecrescente(7)) == d[8] && M11(d.SomaDecrescente(8)) == d[9];
    if (t.size() == 14) { // former CACEPE numbering
        int dv = 11 - d.Soma(1, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
        // Results of 10 and 11 become 0 and 1.
        if (dv > 9)
            dv -= 10;
        return dv == d[14];
    }
    return false;
}

bool PR(const QString &t, const Digitos &d)
{
    // The second digit covers positions 1-9, the first check digit included.
    return t.size() == 10 && M11(d.Soma(1, {3, 2, 7, 6, 5, 4, 3, 2})) == d[9]
           && M11(d.Soma(1, {4, 3, 2, 7, 6, 5, 4, 3, 2})) == d[10];
}

bool RJ(const QString &t, const Digitos &d)
{
    return t.size() == 8 && M11(d.Soma(1, {2, 7, 6, 5, 4, 3, 2})) == d[8];
}

bool RN(const QString &t, const Digitos &d)
{
    const int n = int(t.size());
    if ((n != 9 && n != 10) || !Prefixo(t, {"20"}))
        return false;
    // Same reduction as AL, over the n-1 digits before the last.
    const int r = d.SomaDecrescente(n - 1) * 10 % 11;
    return (r == 10 ? 0 : r) == d[n];
}

bool RO(const QString &t, const Digitos &d)
{
    int s;
    if (t.size() == 14) // since 08/2000
        s = d.Soma(1, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    else if (t.size() == 9) // former numbering: the municipality (positions 1-3) is not weighted
        s = d.Soma(4, {6, 5, 4, 3, 2});
    else
        return false;
    int dv = 11 - s % 11;
    // 10 and 11 become 0 and 1; the check digit is the last position, 14 or 9.
    if (dv >= 10)
        dv -= 10;
    return dv == d[int(t.size())];
}

bool RR(const QString &t, const Digitos &d)
{
    // Mod 9 of the weights 1..8, with no subtraction: a sum of 100 gives 1.
    return t.size() == 9 && Prefixo(t, {"24"}) && d.Soma(1, {1, 2, 3, 4, 5, 6, 7, 8}) % 9 == d[9];
}

bool RS(const QString &t, const Digitos &d)
{
    return t.size() == 10 && M11(d.Soma(1, {2, 9, 8, 7, 6, 5, 4, 3, 2})) == d[10];
}

// São Paulo keeps the units digit of the remainder (10 gives 0).
int UnidadeResto11(int soma) { return soma % 11 % 10; }

bool SP(const QString &t, const Digitos &d)
{
    // The first check digit is position 9, weighing positions 1-8 with 1,3,4,5,6,7,8,10. The
    // second weighs positions 1-11 and is position 12. For example, a sum of 142 leaves 10, and
    // its units digit is 0.
    return t.size() == 12 && UnidadeResto11(d.Soma(1, {1, 3, 4, 5, 6, 7, 8, 10})) == d[9]
           && UnidadeResto11(d.Soma(1, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2})) == d[12];
}

// Rural producer of São Paulo: "P0MMMSSSSD000"; D checks the 8 digits after the P.
bool SPRural(const QString &digitos)
{
    // Receives the text after the P, so 12 digits starting with 0; only position 9 is checked,
    // with SP's first weights.
    if (digitos.size() != 12 || digitos.front() != u'0')
        return false;
    const Digitos d(digitos);
    return UnidadeResto11(d.Soma(1, {1, 3, 4, 5, 6, 7, 8, 10})) == d[9];
}

bool TO(const QString &t, const Digitos &d)
{
    if (t.size() == 9)
        return UmDigitoM11(d);
    if (t.size() == 11) { // former numbering AA TT NNNNNN D; TT is not weighted
        // TT is digits 3-4 and must be 01, 02, 03 or 99; positions 3 and 4 are left out of the
        // sum.
        const QString tt = t.mid(2, 2);
        if (tt != QLatin1String("01") && tt != QLatin1String("02") && tt != QLatin1String("03")
            && tt != QLatin1String("99"))
            return false;
        return M11(d.Soma({1, 2, 5, 6, 7, 8, 9, 10}, {9, 8, 7, 6, 5, 4, 3, 2})) == d[11];
    }
    return false;
}

using Regra = std::function<bool(const QString &, const Digitos &)>;

const QHash<QString, Regra> &Regras()
{
    // Built once. Its keys are the codes UFValida accepts, and several states share
    // NoveDigitosM11.
    static const QHash<QString, Regra> regras{
        {QStringLiteral("AC"), AC},
        {QStringLiteral("AL"), AL},
        {QStringLiteral("AM"), AM},
        {QStringLiteral("AP"), AP},
        {QStringLiteral("BA"), BA},
        {QStringLiteral("CE"), NoveDigitosM11},
        {QStringLiteral("DF"), DF},
        {QStringLiteral("ES"), NoveDigitosM11},
        {QStringLiteral("GO"), GO},
        {QStringLiteral("MA"), MA},
        {QStringLiteral("MG"), MG},
        {QStringLiteral("MS"), MS},
        {QStringLiteral("MT"), MT},
        {QStringLiteral("PA"), PA},
        {QStringLiteral("PB"), NoveDigitosM11},
        {QStringLiteral("PE"), PE},
        {QStringLiteral("PI"), NoveDigitosM11},
        {QStringLiteral("PR"), PR},
        {QStringLiteral("RJ"), RJ},
        {QStringLiteral("RN"), RN},
        {QStringLiteral("RO"), RO},
        {QStringLiteral("RR"), RR},
        {QStringLiteral("RS"), RS},
        {QStringLiteral("SC"), NoveDigitosM11},
        {QStringLiteral("SE"), NoveDigitosM11},
        {QStringLiteral("SP"), SP},
        {QStringLiteral("TO"), TO},
    };
    return regras;
}

bool SoDigitos(const QString &t)
{
    // An empty text passes. After SP's P it may be empty, and SPRural then refuses it by length.
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

const QStringList &UFs()
{
    static const QStringList lista = [] {
        // Sorted once, so the list is alphabetical rather than in the hash's order.
        QStringList l = Regras().keys();
        l.sort();
        return l;
    }();
    return lista;
}

// Blanks and case are ignored: " sp " is valid.
bool UFValida(const QString &uf) { return Regras().contains(uf.trimmed().toUpper()); }

ResultadoIE ConfereInscricaoEstadual(const QString &ie, const QString &uf)
{
    QString t = ie;
    for (const QChar separador : {u'.', u'/', u'-', u' ', u'\t'})
        t.remove(separador);
    const QString estado = uf.trimmed().toUpper();
    // An empty number or an empty state is reported as valid.
    if (t.isEmpty() || estado.isEmpty())
        return ResultadoIE::Valida;
    const QString termo = t.toUpper();
    // "ISENTO" in any case is accepted before the state is looked up, even for an unknown code;
    // "ISENTA" gets its own refusal.
    if (termo == QLatin1String("ISENTO"))
        return ResultadoIE::Valida;
    if (termo == QLatin1String("ISENTA"))
        return ResultadoIE::IsentaRecusada;
    const auto regra = Regras().constFind(estado);
    if (regra == Regras().constEnd())
        return ResultadoIE::UFInvalida;
    // For SP, a leading P marks the rural producer form; the rest must be digits and pass SPRural.
    if (estado == QLatin1String("SP") && (t.front() == u'P' || t.front() == u'p'))
        return SoDigitos(t.mid(1)) && SPRural(t.mid(1)) ? ResultadoIE::Valida : ResultadoIE::Invalida;
    // Any letter or symbol left after removing separators makes the number invalid.
    if (!SoDigitos(t))
        return ResultadoIE::Invalida;
    return (*regra)(t, Digitos(t)) ? ResultadoIE::Valida : ResultadoIE::Invalida;
}

bool ValidaInscricaoEstadual(const QString &ie, const QString &uf)
{
    // Only Valida returns true; every other result shows its message through MsgErro and returns
    // false.
    switch (ConfereInscricaoEstadual(ie, uf)) {
    case ResultadoIE::Valida:
        return true;
    case ResultadoIE::IsentaRecusada:
        MsgErro(QStringLiteral("Inscrição estadual \"ISENTA\" é inválida.") + QuebraLinha()
                + QStringLiteral("Utilize o termo \"ISENTO\" !"));
        break;
    case ResultadoIE::UFInvalida:
        MsgErro(QStringLiteral("UF inválida !"));
        break;
    case ResultadoIE::Invalida:
        MsgErro(QStringLiteral("Inscrição estadual inválida para esta UF !"));
        break;
    }
    return false;
}
