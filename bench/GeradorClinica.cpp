/*
 * Fills the Clientes table with synthetic companies and patients. GeraClinica reads the city codes
 * and the lowest customer type. A Gerador then builds each row as a QVariantList whose positions
 * follow colunas(). A Lote buffers those rows and writes them 100 at a time through one prepared
 * multi-row insert, all inside one transaction. Names, streets and suffixes come from weighted
 * lists sampled by Sorteio, and tax numbers get their check digits from digitoVerificador. Every
 * random choice draws from the one mt19937 seeded in Gerador, so a seed gives the same rows only
 * while the order and number of draws stay the same.
 */
#include "GeradorClinica.h"
#include "Dialeto.h"
#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <random>

namespace {

// One entry of a weighted list: a text and its relative weight. The weights need not add up to
// anything: 0.01 beside 90 makes a text about 9,000 times rarer.
struct Peso
{
    const char *texto;   // UTF-8
    double peso;
};

// Rough shares of a Brazilian register: a few surnames carry a large part of the
// names, a long tail carries the rest; some names are rare on purpose.
const Peso Sobrenomes[] = {
    {"SILVA", 90},     {"SANTOS", 70},     {"OLIVEIRA", 50},  {"SOUZA", 45},      {"RODRIGUES", 30},
    {"FERREIRA", 28},   {"ALVES", 27},      {"PEREIRA", 26},   {"LIMA", 25},       {"GOMES", 22},
    {"COSTA", 20},      {"RIBEIRO", 19},    {"MARTINS", 18},   {"CARVALHO", 16},   {"ALMEIDA", 15},
    {"LOPES", 14},      {"SOARES", 13},     {"FERNANDES", 13}, {"VIEIRA", 12},     {"BARBOSA", 12},
    {"ARAÚJO", 12},     {"ROCHA", 11},      {"DIAS", 11},      {"NASCIMENTO", 10}, {"ANDRADE", 10},
    {"MOREIRA", 9},     {"NUNES", 9},       {"MARQUES", 9},    {"MACHADO", 8},     {"MENDES", 8},
    {"FREITAS", 8},     {"JESUS", 8},       {"CARDOSO", 7},    {"RAMOS", 7},       {"GONÇALVES", 7},
    {"SANTANA", 6},     {"TEIXEIRA", 6},    {"CONCEIÇÃO", 5},  {"BEZERRA", 4},     {"MONTEIRO", 4},
    {"PINTO", 4},       {"MOURA", 4},       {"CORREIA", 4},    {"CAMPOS", 4},      {"REIS", 4},
    {"BATISTA", 4},     {"AZEVEDO", 3},     {"CUNHA", 3},      {"PIRES", 3},       {"FARIAS", 3},
    {"MEDEIROS", 3},    {"CASTRO", 3},      {"CAVALCANTI", 3}, {"MAGALHÃES", 3},   {"GUIMARÃES", 3},
    {"FONSECA", 2},     {"TAVARES", 2},     {"XAVIER", 2},     {"PAIVA", 2},       {"QUEIROZ", 2},
    {"SALES", 2},       {"BRITO", 2},       {"BORGES", 2},     {"MIRANDA", 2},     {"NOGUEIRA", 2},
    {"ASSUNÇÃO", 2},    {"BRANDÃO", 2},     {"FALCÃO", 2},     {"SIMÕES", 2},      {"DAMASCENO", 1},
    {"LEÃO", 1},        {"ROMÃO", 1},       {"PATRÍCIO", 1},   {"ESTÊVÃO", 0.5},   {"AMORIM", 1},
    {"BRAGA", 1},       {"CORDEIRO", 1},    {"VASCONCELOS", 1}, {"TOLEDO", 1},     {"FAGUNDES", 0.5},
    {"WANDERLEY", 0.02}, {"ZANFORLIN", 0.01},
};

const Peso NomesFemininos[] = {
    {"MARIA", 60},     {"ANA", 30},       {"FRANCISCA", 8},  {"ANTÔNIA", 6},    {"ADRIANA", 6},
    {"JULIANA", 6},    {"FERNANDA", 6},   {"PATRÍCIA", 6},   {"MÁRCIA", 5},     {"ALINE", 5},
    {"CAMILA", 5},     {"AMANDA", 5},     {"BRUNA", 5},      {"JÉSSICA", 5},    {"JÚLIA", 5},
    {"MARIANA", 5},    {"SANDRA", 4},     {"LETÍCIA", 4},    {"LUCIANA", 4},    {"VANESSA", 4},
    {"GABRIELA", 4},   {"CLÁUDIA", 4},    {"BEATRIZ", 4},    {"VERA", 3},       {"VITÓRIA", 3},
    {"LARISSA", 3},    {"RITA", 3},       {"SÔNIA", 3},      {"RENATA", 3},     {"ELIANE", 3},
    {"JOSEFA", 3},     {"SIMONE", 3},     {"NATÁLIA", 3},    {"CRISTIANE", 3},  {"CARLA", 3},
    {"DÉBORA", 2},     {"ROSÂNGELA", 2},  {"LÚCIA", 2},      {"MÔNICA", 2},     {"ÂNGELA", 2},
    {"TEREZINHA", 2},  {"RAIMUNDA", 2},   {"INÊS", 1},       {"CECÍLIA", 1},    {"VÂNIA", 1},
    {"GLÓRIA", 1},     {"IRACEMA", 0.3},  {"JUREMA", 0.3},   {"ARACI", 0.2},
};

const Peso NomesMasculinos[] = {
    {"JOSÉ", 50},      {"JOÃO", 40},      {"ANTÔNIO", 25},   {"FRANCISCO", 20}, {"CARLOS", 18},
    {"PAULO", 16},     {"PEDRO", 15},     {"LUCAS", 14},     {"LUIZ", 13},      {"MARCOS", 12},
    {"GABRIEL", 10},   {"RAFAEL", 10},    {"DANIEL", 8},     {"MARCELO", 8},    {"BRUNO", 8},
    {"EDUARDO", 7},    {"FELIPE", 7},     {"LUÍS", 6},       {"RAIMUNDO", 6},   {"RODRIGO", 6},
    {"MANOEL", 5},     {"MATHEUS", 5},    {"GUILHERME", 5},  {"GUSTAVO", 5},    {"THIAGO", 5},
    {"ANDRÉ", 5},      {"FERNANDO", 5},   {"SEBASTIÃO", 4},  {"FÁBIO", 4},      {"SÉRGIO", 4},
    {"LEANDRO", 4},    {"FLÁVIO", 3},     {"JÚLIO", 3},      {"ROGÉRIO", 3},    {"MÁRIO", 3},
    {"CLÁUDIO", 3},    {"VINÍCIUS", 3},   {"OTÁVIO", 2},     {"CÉSAR", 2},      {"MOISÉS", 1},
    {"CONRADO", 0.5},  {"UBIRAJARA", 0.03}, {"ANACLETO", 0.05},
};

// Compound first names that registers keep whole ("MARIA DA CONCEIÇÃO").
const Peso CompostosFemininos[] = {
    {"MARIA DA CONCEIÇÃO", 3}, {"MARIA DAS GRAÇAS", 3}, {"MARIA DE FÁTIMA", 3}, {"MARIA APARECIDA", 3},
    {"MARIA JOSÉ", 2},         {"ANA PAULA", 3},        {"ANA CAROLINA", 2},    {"MARIA EDUARDA", 2},
};
const Peso CompostosMasculinos[] = {
    {"JOÃO PEDRO", 3}, {"JOSÉ CARLOS", 3}, {"LUIZ CARLOS", 2}, {"JOÃO BATISTA", 2}, {"ANTÔNIO CARLOS", 2},
    {"JOSÉ ROBERTO", 1},
};

// Activities follow a surname in the second kind of company name, as in "OLIVEIRA TRANSPORTES".
const Peso Atividades[] = {
    {"COMÉRCIO DE ALIMENTOS", 3}, {"CONSTRUÇÕES", 3},   {"TRANSPORTES", 4},        {"METALÚRGICA", 3},
    {"INDÚSTRIA E COMÉRCIO", 4},  {"SERVIÇOS", 3},      {"AUTO PEÇAS", 2},         {"DISTRIBUIDORA DE BEBIDAS", 1},
    {"CONFECÇÕES", 2},            {"PANIFICAÇÃO", 1},   {"SUPERMERCADOS", 2},      {"ENGENHARIA", 2},
    {"INFORMÁTICA", 2},           {"LOGÍSTICA", 2},     {"MÓVEIS", 1},             {"MADEIREIRA", 1},
    {"CERÂMICA", 1},              {"PLÁSTICOS", 1},     {"TÊXTIL", 1},             {"AGROPECUÁRIA", 1},
    {"LATICÍNIOS", 1},            {"FRIGORÍFICO", 1},   {"USINAGEM", 1},           {"INSTALAÇÕES ELÉTRICAS", 1},
    {"LIMPEZA E CONSERVAÇÃO", 2}, {"SEGURANÇA PATRIMONIAL", 1},
};
// Prefixes and places make the third kind of company name: a prefix, then a place.
const Peso Prefixos[] = {
    {"TRANSPORTADORA", 3}, {"METALÚRGICA", 2}, {"CONSTRUTORA", 3}, {"PADARIA", 1}, {"SUPERMERCADO", 2},
    {"FARMÁCIA", 1},       {"DROGARIA", 1},    {"AUTO POSTO", 1},  {"HOTEL", 1},   {"ESCOLA", 1},
    {"CLÍNICA", 1},        {"RESTAURANTE", 1}, {"INDÚSTRIA", 2},   {"DISTRIBUIDORA", 2},
};
const Peso Lugares[] = {
    {"SÃO JOÃO", 3},  {"SÃO JOSÉ", 3},   {"SANTA LUZIA", 2}, {"BOA VISTA", 2}, {"NOVA ESPERANÇA", 2},
    {"PARANÁ", 1},    {"PIRATININGA", 1}, {"ITAÚNA", 1},     {"IGUAÇU", 1},    {"ARAGUAIA", 1},
    {"TAPAJÓS", 1},   {"ALIANÇA", 2},     {"PROGRESSO", 2},  {"UNIÃO", 2},     {"ESTRELA", 1},
    {"HORIZONTE", 1}, {"ATLÂNTICO", 1},   {"PAULISTA", 2},   {"MINEIRA", 1},   {"GAÚCHA", 1},
    {"NORDESTE", 1},  {"CAMPINEIRA", 2},  {"BOM PREÇO", 1},  {"PÃO DOURADO", 0.5},
};
// These weights add up to 100, so they read as percentages: LTDA 65%, ME 15%, S.A. 10%, and EIRELI
// and LTDA - EPP 5% each.
const Peso Sufixos[] = {{"LTDA", 65}, {"S.A.", 10}, {"ME", 15}, {"EIRELI", 5}, {"LTDA - EPP", 5}};

// Streets and districts fill the address columns of every row, companies and patients alike.
const Peso Ruas[] = {
    {"RUA DAS FLORES", 2}, {"AVENIDA BRASIL", 2}, {"RUA SÃO PAULO", 2}, {"RUA TIRADENTES", 2},
    {"RUA DOM PEDRO II", 1}, {"AVENIDA JOÃO PESSOA", 1}, {"RUA SETE DE SETEMBRO", 2}, {"RUA QUINZE DE NOVEMBRO", 2},
    {"RUA BARÃO DE JAGUARA", 1}, {"AVENIDA ANDRADE NEVES", 1}, {"RUA CONCEIÇÃO", 1}, {"RUA JOSÉ PAULINO", 1},
};
const Peso Bairros[] = {
    {"CENTRO", 5}, {"JARDIM DAS PALMEIRAS", 1}, {"VILA INDUSTRIAL", 2}, {"CAMBUÍ", 1}, {"BOTAFOGO", 1},
    {"JARDIM PARAÍSO", 1}, {"VILA NOVA", 2}, {"SÃO BERNARDO", 1}, {"TAQUARAL", 1}, {"PARQUE ITÁLIA", 1},
};

// A sampler over one weighted list.
class Sorteio
{
public:
    // Takes the array by reference so that N is known, and stores running sums in the same order
    // as the texts. Sufixos gives 65, 75, 90, 95, 100.
    template <std::size_t N>
    explicit Sorteio(const Peso (&lista)[N])
    {
        double soma = 0;
        for (const Peso &p : lista) {
            textos << QString::fromUtf8(p.texto);
            soma += p.peso;
            acumulado.push_back(soma);
        }
    }
    // Draws a uniform value in [0, total) and returns the first entry whose running sum is
    // greater. With the Sufixos sums, 70 lands on index 1, "S.A.", and any value below 65 lands on
    // "LTDA".
    const QString &operator()(std::mt19937 &g) const
    {
        std::uniform_real_distribution<double> u(0, acumulado.back());
        const auto i = std::upper_bound(acumulado.begin(), acumulado.end(), u(g)) - acumulado.begin();
        // An index past the end, which a draw equal to the total would give, is clamped to the
        // last entry.
        return textos.at(std::min<qsizetype>(i, textos.size() - 1));
    }

private:
    QStringList textos;
    std::vector<double> acumulado;
};

// Returns n decimal digits drawn one at a time. Leading zeros are kept, so the result is text of
// exactly n characters; an n of 0 gives an empty string.
QString digitos(std::mt19937 &g, int n)
{
    std::uniform_int_distribution<int> d(0, 9);
    QString s;
    s.reserve(n);
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + d(g));
    return s;
}

// Modulus-11 check digit. The first pesos.size() digits of numero are multiplied by the weights
// and summed. A remainder of 0 or 1 gives 0, and any other remainder r gives 11 - r: a sum of 23
// (r = 1) gives 0, a sum of 30 (r = 8) gives 3. numero must hold at least as many digits as there
// are weights.
int digitoVerificador(const QString &numero, const QList<int> &pesos)
{
    int soma = 0;
    for (qsizetype i = 0; i < pesos.size(); ++i)
        soma += numero.at(i).digitValue() * pesos.at(i);
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

// "DE", "DA", "DOS" that registers write before some surnames.
QString preposicao(const QString &sobrenome)
{
    static const QStringList dos{QStringLiteral("SANTOS"), QStringLiteral("REIS")};
    static const QStringList da{QStringLiteral("SILVA"), QStringLiteral("COSTA"), QStringLiteral("ROCHA"),
                                QStringLiteral("CUNHA"), QString::fromUtf8("CONCEIÇÃO"), QStringLiteral("FONSECA")};
    static const QStringList de{QStringLiteral("JESUS"), QStringLiteral("OLIVEIRA"), QStringLiteral("SOUZA"),
                                QStringLiteral("ALMEIDA"), QStringLiteral("ANDRADE"), QString::fromUtf8("ARAÚJO"),
                                QStringLiteral("FREITAS")};
    // Exact, case-sensitive matches on the upper-case surname. A surname in none of the lists gets
    // an empty prefix, so the caller writes it bare.
    if (dos.contains(sobrenome))
        return QStringLiteral("DOS ");
    if (da.contains(sobrenome))
        return QStringLiteral("DA ");
    if (de.contains(sobrenome))
        return QStringLiteral("DE ");
    return QString();
}

// Sets the column order of every row and of the insert. Gerador writes by position (v[6] is
// ClieCPF, v[20] is CliEmpresa), so adding or moving a name here shifts every index there.
const QStringList &colunas()
{
    static const QStringList c{
        QStringLiteral("CliCodigo"),       QStringLiteral("CliPFPJ"),         QStringLiteral("CliSituacao"),
        QStringLiteral("TPCCod"),          QStringLiteral("CliNome"),         QStringLiteral("CliNomeFantasia"),
        QStringLiteral("ClieCPF"),         QStringLiteral("CliRG"),           QStringLiteral("CliSexo"),
        QStringLiteral("CliNascimento"),   QStringLiteral("CliCNPJ"),         QStringLiteral("CliInscEstadual"),
        QStringLiteral("CliFone"),         QStringLiteral("CliCelular"),      QStringLiteral("ClieEmail"),
        QStringLiteral("CliEnd"),          QStringLiteral("ClieEndNumero"),   QStringLiteral("CliEndBairro"),
        QStringLiteral("CliEndCodCidade"), QStringLiteral("CliEndCEP"),       QStringLiteral("CliEmpresa"),
        QStringLiteral("CliEmpresaMatricula"), QStringLiteral("CliClassificacao"), QStringLiteral("CliIndIeDest"),
        QStringLiteral("LojaCodigo"),      QStringLiteral("Usu_insert"),      QStringLiteral("Data_Insert"),
    };
    return c;
}

// Rows buffered and written by one prepared multi-row insert.
class Lote
{
public:
    // With 27 columns, a full statement binds 2,700 values.
    static constexpr int Linhas = 100;

    // The full-size statement is prepared once here and reused for every full batch. The
    // connection is kept for the smaller last statement.
    Lote(const QSqlDatabase &db)
        : db(db), cheia(db)
    {
        cheia.prepare(insercao(Linhas));
    }

    bool Adiciona(QVariantList &&linha)
    {
        // Appending a list to a list adds its elements, so valores stays one flat run of values,
        // row after row, in colunas() order.
        valores.append(std::move(linha));
        // Writes as soon as 100 rows are buffered, so valores never holds more than one full
        // statement.
        if (valores.size() < qsizetype(Linhas) * colunas().size())
            return true;
        return grava(cheia);
    }

    bool Termina()
    {
        // With nothing left over, as with 205,000 rows in batches of 100, no statement is run.
        if (valores.isEmpty())
            return true;
        QSqlQuery resto(db);
        // The leftover rows get a statement sized to them. 250 rows leave 50 after two full
        // batches, so a 50-row insert is prepared here.
        return resto.prepare(insercao(int(valores.size() / colunas().size()))) && grava(resto);
    }

    QString Erro() const { return erro; }

private:
    // Builds "insert into Clientes (CliCodigo, ...) values (?,...,?),(?,...,?)", with one group of
    // 27 placeholders per row.
    static QString insercao(int linhas)
    {
        const QString uma = QLatin1Char('(') + QStringList(colunas().size(), QStringLiteral("?")).join(QLatin1Char(','))
                            + QLatin1Char(')');
        return QStringLiteral("insert into Clientes (%1) values %2")
            .arg(colunas().join(QStringLiteral(", ")), QStringList(linhas, uma).join(QLatin1Char(',')));
    }

    bool grava(QSqlQuery &q)
    {
        // Binds by position: value i goes to placeholder i. For this reason valores must hold
        // exactly the rows the statement was prepared for.
        for (qsizetype i = 0; i < valores.size(); ++i)
            q.bindValue(int(i), valores.at(i));
        // The buffer is emptied before exec. After a failure it holds nothing, and the next
        // Adiciona starts a fresh batch.
        valores.clear();
        if (q.exec())
            return true;
        // Only the text of the last failure is kept, and it is read back through Erro().
        erro = q.lastError().text();
        return false;
    }

    QSqlDatabase db;
    QSqlQuery cheia;
    QVariantList valores;
    QString erro;
};

// Builds one Clientes row per call: companies through Empresa and patients through Paciente. Both
// start from comuns, then fill the columns of their kind and leave the other columns as null
// variants.
class Gerador
{
public:
    // Only the seed drives g, and the Sorteio members just hold the weighted lists. Two Gerador
    // objects with the same options, cities and type therefore give the same rows.
    Gerador(const OpcoesGerador &o, const QList<int> &cidades, int cidadeDaClinica, const QVariant &tipoCliente)
        : g(o.semente), opcoes(o), cidades(cidades), cidadeDaClinica(cidadeDaClinica), tipoCliente(tipoCliente),
          sobrenome(Sobrenomes), feminino(NomesFemininos), masculino(NomesMasculinos),
          compostoF(CompostosFemininos), compostoM(CompostosMasculinos), atividade(Atividades),
          prefixo(Prefixos), lugar(Lugares), sufixo(Sufixos), rua(Ruas), bairro(Bairros)
    {
    }

    QVariantList Empresa(int codigo)
    {
        QString nome, fantasia;
        // The values 0 and 1 each come up one time in four; 2 or 3, the default branch, comes up
        // half the time.
        switch (inteiro(0, 3)) {
        case 0: {   // "SOUZA & FILHOS LTDA", "ALVES & RIBEIRO LTDA"
            const QString a = sobrenome(g);
            // 30% of the '&' names end in FILHOS instead of a second surname.
            const QString b = chance(0.3) ? QStringLiteral("FILHOS") : sobrenome(g);
            nome = a + QStringLiteral(" & ") + b;
            fantasia = a;
            break;
        }
        case 1:     // "OLIVEIRA TRANSPORTES LTDA"
            fantasia = sobrenome(g) + QLatin1Char(' ') + atividade(g);
            nome = fantasia;
            break;
        default:    // "TRANSPORTADORA SÃO JOÃO LTDA"
            fantasia = prefixo(g) + QLatin1Char(' ') + lugar(g);
            nome = fantasia;
            break;
        }
        // The suffix is added only to the legal name; the fantasy name keeps the form without it.
        nome += QLatin1Char(' ') + sufixo(g);
        // Root numbers spread over the 8 digits, each company its own.
        const QString raiz = QStringLiteral("%1").arg((qint64(codigo) * 7919 * 1009 + 10000019) % 100000000, 8, 10,
                                                       QLatin1Char('0'));
        QVariantList v = comuns(codigo, QStringLiteral("J"), nome);
        v[5] = fantasia.left(100);
        // The root plus branch 0001 make the 12 base digits. For code 1 the root is 7919 × 1009 +
        // 10000019 = 17990290, so the base is 179902900001, and two check digits follow.
        v[10] = CnpjComDigitos(raiz + QStringLiteral("0001"));
        // 15% of companies have ISENTO as their state registration; the rest get 12 random digits.
        v[11] = chance(0.15) ? QStringLiteral("ISENTO") : digitos(g, 12);
        // The phone is 19 and 8 random digits, 10 digits in all.
        v[12] = QStringLiteral("19") + digitos(g, 8);
        // The e-mail domain comes from the fantasy name, so two companies with the same fantasy
        // name share an address.
        v[14] = QStringLiteral("contato@") + emailDe(fantasia) + QStringLiteral(".com.br");
        // CliIndIeDest is 2 for 15% of companies and 1 for the rest; patients leave it null.
        v[23] = chance(0.15) ? QStringLiteral("2") : QStringLiteral("1");
        return v;
    }

    QVariantList Paciente(int codigo)
    {
        // 52% of patients are women. The sex chooses the first-name lists, sets CliSexo and
        // decides whether JÚNIOR or FILHO may follow.
        const bool mulher = chance(0.52);
        QString nome;
        // 8% get a compound first name. Of the rest, 15% get two simple names, so about 78% have a
        // single one.
        if (chance(0.08))
            nome = mulher ? compostoF(g) : compostoM(g);
        else if (chance(0.15))
            nome = mulher ? feminino(g) + QLatin1Char(' ') + feminino(g) : masculino(g) + QLatin1Char(' ') + masculino(g);
        else
            nome = mulher ? feminino(g) : masculino(g);
        // 60% get two surnames, the rest one.
        const int quantos = chance(0.6) ? 2 : 1;
        QString ultimo;
        for (int i = 0; i < quantos; ++i) {
            QString s = sobrenome(g);
            // A surname equal to the previous one is drawn again once, and the new draw is kept
            // whatever it is.
            if (s == ultimo)
                s = sobrenome(g);
            // 30% of surnames take a preposition, but preposicao gives one only for the listed
            // surnames.
            if (chance(0.3))
                nome += QLatin1Char(' ') + preposicao(s) + s;
            else
                nome += QLatin1Char(' ') + s;
            // ultimo ends as the last surname written, and the e-mail below uses it.
            ultimo = s;
        }
        // Only men can get a suffix, 2% of them, half JÚNIOR and half FILHO.
        if (!mulher && chance(0.02))
            nome += chance(0.5) ? QStringLiteral(" JÚNIOR") : QStringLiteral(" FILHO");
        // CPF bases: an invertible scramble of the code, so every patient has its own.
        const qint64 base = (qint64(codigo) * 387420489 + 12345678) % 1000000000;
        QVariantList v = comuns(codigo, QStringLiteral("F"), nome);
        // For code 1 the base is 387420489 + 12345678 = 399766167, and CpfComDigitos returns it
        // with two check digits added. Bases below 10^8 are zero-padded to 9 digits.
        v[6] = CpfComDigitos(QStringLiteral("%1").arg(base, 9, 10, QLatin1Char('0')));
        v[7] = digitos(g, 9);
        v[8] = mulher ? QStringLiteral("F") : QStringLiteral("M");
        // Birth dates are spread uniformly from 1950-01-01 to 20,000 days later.
        const QDate nascimento = QDate(1950, 1, 1).addDays(inteiro(0, 20000));
        v[9] = DataISO(nascimento);
        // 40% of patients get a landline. The rest get a null value, so the column is stored as
        // NULL.
        v[12] = chance(0.4) ? QVariant(QStringLiteral("19") + digitos(g, 8)) : QVariant();
        // Every patient gets a cell number: 199 and 8 digits, 11 digits in all.
        v[13] = QStringLiteral("199") + digitos(g, 8);
        if (chance(0.4))
            v[14] = emailDe(nome.section(QLatin1Char(' '), 0, 0)) + QLatin1Char('.') + emailDe(ultimo)
                    + QString::number(inteiro(1, 99)) + QStringLiteral("@gmail.com");
        // Company codes run from 1 to empresas because GeraClinica numbers the companies first.
        // With no companies the chance is not drawn at all, so every later draw shifts.
        if (opcoes.empresas > 0 && chance(0.85)) {
            v[20] = inteiro(1, opcoes.empresas);
            v[21] = digitos(g, 6);
        }
        return v;
    }

private:
    // Both ends are inclusive: inteiro(0, 3) gives 0, 1, 2 or 3.
    int inteiro(int de, int ate) { return std::uniform_int_distribution<int>(de, ate)(g); }
    bool chance(double p) { return std::bernoulli_distribution(p)(g); }

    // Keeps only the A-Z and 0-9 characters of DobraParaBusca's result, lower-cased and cut to 30
    // characters. Spaces, '&' and any other character are dropped.
    static QString emailDe(const QString &texto)
    {
        QString s;
        for (const QChar c : DobraParaBusca(texto))
            if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
                s += c.toLower();
        return s.left(30);
    }

    // Fills the columns that companies and patients share and leaves the others null for Empresa
    // and Paciente.
    QVariantList comuns(int codigo, const QString &pfpj, const QString &nome)
    {
        QVariantList v(colunas().size());
        v[0] = codigo;
        v[1] = pfpj;
        const int s = inteiro(0, 99);
        // The status comes from one draw of 0..99: 0–89 gives A (90%), 90–95 gives I (6%), and
        // 96–97 gives P and 98–99 gives C (2% each).
        v[2] = s < 90 ? QStringLiteral("A") : s < 96 ? QStringLiteral("I") : s < 98 ? QStringLiteral("P") : QStringLiteral("C");
        v[3] = tipoCliente;
        v[4] = nome.left(100);
        v[15] = rua(g);
        v[16] = QString::number(inteiro(1, 3999));
        v[17] = bairro(g);
        // 70% live in the clinic's city. The other 30% draw uniformly from all cities, the
        // clinic's included. cities must not be empty, which GeraClinica checks.
        v[18] = chance(0.7) ? cidadeDaClinica : cidades.at(inteiro(0, int(cidades.size()) - 1));
        // The postal code is 13 and 6 digits.
        v[19] = QStringLiteral("13") + digitos(g, 6);
        // The classification is a letter from A to D, each equally likely.
        v[22] = QString(QChar(u'A' + inteiro(0, 3)));
        v[24] = 1;
        v[25] = 1;
        // Insertion moments fall on a day up to 3,300 days after 2010-01-01, at 08:00 plus up to
        // 36,000 s, so between 08:00 and 18:00.
        const QDateTime inclusao(QDate(2010, 1, 1).addDays(inteiro(0, 3300)), QTime(8, 0).addSecs(inteiro(0, 36000)));
        v[26] = DataHoraISO(inclusao);
        return v;
    }

    std::mt19937 g;
    OpcoesGerador opcoes;
    QList<int> cidades;
    int cidadeDaClinica;
    QVariant tipoCliente;
    Sorteio sobrenome, feminino, masculino, compostoF, compostoM, atividade, prefixo, lugar, sufixo, rua, bairro;
};

} // namespace

// Appends the first check digit, then computes the second over all ten digits including it, which
// is why the second weight list is longer. base9 must hold 9 digits.
QString CpfComDigitos(const QString &base9)
{
    QString n = base9;
    n += QChar(u'0' + digitoVerificador(n, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    n += QChar(u'0' + digitoVerificador(n, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return n;
}

// Same scheme as the CPF: the second digit is computed over the 12 base digits plus the first
// check digit. base12 must hold 12 digits.
QString CnpjComDigitos(const QString &base12)
{
    QString n = base12;
    n += QChar(u'0' + digitoVerificador(n, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    n += QChar(u'0' + digitoVerificador(n, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return n;
}

bool GeraClinica(const QSqlDatabase &banco, const OpcoesGerador &opcoes, QString *erro)
{
    // A local copy of the same connection, because transaction, commit and rollback are not const.
    QSqlDatabase db = banco;
    auto falha = [erro](const QString &m) {
        if (erro)
            *erro = m;
        return false;
    };

    QList<int> cidades;
    int cidadeDaClinica = 0;
    QSqlQuery q(db);
    // Ordered by code, so the list and the fallback city do not depend on the engine's row order.
    if (!q.exec(QStringLiteral("select CidCodigo, Nome from Cidades order by CidCodigo")))
        return falha(q.lastError().text());
    while (q.next()) {
        cidades << q.value(0).toInt();
        // The clinic's city is the one named Campinas, in any case. Without it, the lowest code is
        // used.
        if (q.value(1).toString().compare(QLatin1String("Campinas"), Qt::CaseInsensitive) == 0)
            cidadeDaClinica = q.value(0).toInt();
    }
    if (cidades.isEmpty())
        return falha(QStringLiteral("the Cidades table is empty"));
    if (!cidadeDaClinica)
        cidadeDaClinica = cidades.first();
    // New rows get the lowest customer type.
    QVariant tipo;
    // A failed query or an empty table leaves tipo null, and the rows are then written with a null
    // TPCCod.
    if (q.exec(QStringLiteral("select min(TPCCod) from TiposCliente")) && q.next())
        tipo = q.value(0);
    // Releases the result set before the transaction starts.
    q.finish();

    Gerador gerador(opcoes, cidades, cidadeDaClinica, tipo);
    if (!db.transaction())
        return falha(db.lastError().text());
    bool ok = true;
    {
        // The Lote lives in this block, so its prepared statements are gone before the rollback or
        // commit.
        Lote lote(db);
        // Codes run from 1 to empresas for companies and from empresas + 1 onward for patients,
        // which matches what Paciente draws for CliEmpresa.
        int codigo = 0;
        // Both loops stop at the first failed write.
        for (int i = 0; ok && i < opcoes.empresas; ++i)
            ok = lote.Adiciona(gerador.Empresa(++codigo));
        for (int i = 0; ok && i < opcoes.pacientes; ++i)
            ok = lote.Adiciona(gerador.Paciente(++codigo));
        // Termina runs only when every batch succeeded.
        ok = ok && lote.Termina();
        // Here falha only stores the message; its false is not needed because ok already carries
        // the failure.
        if (!ok)
            falha(lote.Erro());
    }
    if (!ok) {
        // Discards every batch already written, so a failure leaves Clientes as it was.
        db.rollback();
        return false;
    }
    if (!db.commit())
        return falha(db.lastError().text());
    return true;
}
