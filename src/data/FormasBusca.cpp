/*
 * Folds names for searching and builds the SQL that searches the stored folded forms. A fixed list
 * describes each searched table: its key, its name columns with their stored-form columns, and its
 * restriction columns. Lookups by table and column name ignore case. FormaBusca folds text in C++
 * through two strings of equal length: the letter at each position of one becomes the letter at
 * the same position of the other. SqlEtapaFormaBusca writes the same folding as SQL, and
 * SqlContemForma folds the typed text the same way before choosing LIKE, an FTS5 match or instr()
 * for the contains test.
 */
#include "FormasBusca.h"
#include "Dialeto.h"

#include <QSqlQuery>

namespace {

// Accented letters first (to their letter without accent, upper case), then the letters
// of Latin-1 with no accent to drop whose upper case differs, then ASCII.
const char16_t *const Letras = u"ÀÁÂÃÄÅàáâãäåÈÉÊËèéêëÌÍÎÏìíîïÒÓÔÕÖòóôõöÙÚÛÜùúûüÇçÑñÝýÿ"
                               u"æøðþœ"
                               u"abcdefghijklmnopqrstuvwxyz";
// Same length as Letras: each character here is what the character at the same position of Letras
// becomes, so the two strings must be edited together or the folding shifts.
const char16_t *const Dobradas = u"AAAAAAAAAAAAEEEEEEEEIIIIIIIIOOOOOOOOOOUUUUUUUUCCNNYYY"
                                 u"ÆØÐÞŒ"
                                 u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";

} // namespace

const QList<TabelaBusca> &TabelasBusca()
{
    // Built once, on the first call. TabelaDeBusca hands out pointers into it, and they stay valid
    // for the rest of the program. Only Clientes and Fornecedores carry restriction columns.
    static const QList<TabelaBusca> t{
        {QStringLiteral("Clientes"), QStringLiteral("CliCodigo"),
         {{QStringLiteral("CliNome"), QStringLiteral("CliNomeBusca")},
          {QStringLiteral("CliNomeFantasia"), QStringLiteral("CliNomeFantasiaBusca")}},
         {QStringLiteral("CliPFPJ")}},
        {QStringLiteral("Fornecedores"), QStringLiteral("ForCod"), {{QStringLiteral("ForNome"), QStringLiteral("ForNomeBusca")}},
         {QStringLiteral("ForMedico")}},
        {QStringLiteral("TiposExames"), QStringLiteral("TECodigo"),
         {{QStringLiteral("TEDescricao"), QStringLiteral("TEDescricaoBusca")}}},
        {QStringLiteral("Empresas"), QStringLiteral("CodEmpresa"),
         {{QStringLiteral("Nome"), QStringLiteral("NomeBusca")}, {QStringLiteral("NomeFantasia"), QStringLiteral("NomeFantasiaBusca")}}},
    };
    return t;
}

// Only the asked name is trimmed, not the entries. The first entry whose name matches is returned.
const TabelaBusca *TabelaDeBusca(const QString &tabela)
{
    for (const TabelaBusca &t : TabelasBusca())
        if (t.tabela.compare(tabela.trimmed(), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Matches the name column, not its stored form, and returns that column's stored form. An unknown
// table or column gives an empty string.
QString FormaBuscaDe(const QString &tabela, const QString &coluna)
{
    if (const TabelaBusca *t = TabelaDeBusca(tabela))
        for (const ColunaBusca &c : t->colunas)
            if (c.coluna.compare(coluna, Qt::CaseInsensitive) == 0)
                return c.forma;
    return QString();
}

// The reverse of FormaBuscaDe: it matches against the stored-form column names, so "CliNomeBusca"
// of "Clientes" is true and "CliNome" is false.
bool EhFormaBusca(const QString &tabela, const QString &coluna)
{
    if (const TabelaBusca *t = TabelaDeBusca(tabela))
        for (const ColunaBusca &c : t->colunas)
            if (c.forma.compare(coluna, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QString FormaBuscaLetras() { return QString::fromUtf16(Letras); }
QString FormaBuscaDobradas() { return QString::fromUtf16(Dobradas); }

// ASCII needs no lookup: a–z move down by 32 to A–Z, and other ASCII is kept. Every other
// character is looked up in the table and kept when absent, so "José" becomes "JOSE".
QString FormaBusca(const QString &texto)
{
    static const QString de = FormaBuscaLetras();
    static const QString para = FormaBuscaDobradas();
    QString r = texto;
    for (QChar &c : r) {
        if (c.unicode() < 128) {
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = QChar(c.unicode() - 32);
            continue;
        }
        const qsizetype i = de.indexOf(c);
        if (i >= 0)
            c = para.at(i);
    }
    // Copying a null QString keeps it null; it is turned into an empty one here, as the header
    // promises.
    return r.isNull() ? QStringLiteral("") : r;
}

// SQLite's parser takes some thirty nested calls: the replace() chain goes in steps.
constexpr int LetrasPorEtapa = 24;

// SQLite needs the ceiling of the table size over LetrasPorEtapa: a table of 50 letters gives (50
// + 23) / 24 = 3 steps.
int EtapasFormaBusca(Motor motor)
{
    if (motor == Motor::PostgreSQL)
        return 1;
    return int((FormaBuscaLetras().size() + LetrasPorEtapa - 1) / LetrasPorEtapa);
}

// PostgreSQL ignores etapa and folds everything in one translate(). On SQLite, step n replaces the
// letters from n × 24 up to the table's end or (n + 1) × 24, so step 1 covers positions 24 to 47.
// Only step 0 wraps the input in coalesce, so a null name folds to ''.
QString SqlEtapaFormaBusca(Motor motor, int etapa, const QString &expressao)
{
    const QString de = FormaBuscaLetras();
    const QString para = FormaBuscaDobradas();
    if (motor == Motor::PostgreSQL)
        return QStringLiteral("coalesce(translate(%1, %2, %3), '')").arg(expressao, TextoSQL(de), TextoSQL(para));
    // SQLite's own upper() is replaced by the program's on its connections, so the
    // letters go one by one through replace(), the same on every connection.
    QString e = etapa == 0 ? QStringLiteral("coalesce(%1, '')").arg(expressao) : expressao;
    // The last step may be shorter than 24 letters. A step past the table's end returns the
    // expression unchanged.
    for (qsizetype i = etapa * LetrasPorEtapa; i < qMin<qsizetype>(de.size(), (etapa + 1) * LetrasPorEtapa); ++i)
        e = QStringLiteral("replace(%1, '%2', '%3')").arg(e, QString(de.at(i)), QString(para.at(i)));
    return e;
}

// The typed text is folded here, so callers pass it raw. The column named by forma must hold the
// same folding for the comparison to find anything.
QString SqlContemForma(Motor motor, const QString &tabela, const QString &forma, const QString &digitado,
                       const QSqlDatabase *db, QString *sondagem)
{
    const QString dobrado = FormaBusca(digitado);
    if (motor == Motor::PostgreSQL) {
        // the trigram index of the stored form serves it from three characters on
        QString padrao = dobrado;
        // Backslashes are doubled first, so the backslashes added for % and _ are not doubled
        // again: "50%_a" becomes the pattern '%50\%\_A%'.
        padrao.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        padrao.replace(QLatin1Char('%'), QLatin1String("\\%"));
        padrao.replace(QLatin1Char('_'), QLatin1String("\\_"));
        return QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(forma, TextoSQL(QLatin1Char('%') + padrao + QLatin1Char('%')));
    }
    const TabelaBusca *t = TabelaDeBusca(tabela);
    // Needs both a known table and at least three folded characters. Anything else falls through
    // to instr() below.
    if (t && dobrado.size() >= 3) {
        // the FTS5 trigram table: a quoted phrase is a substring of the column
        QString frase = dobrado;
        // Inside an FTS5 string a double quote is written twice. The match text reads, for
        // example, CliNomeBusca : "SILVA".
        frase.replace(QLatin1Char('"'), QLatin1String("\"\""));
        const QString match = QStringLiteral("%1 match %2")
                                  .arg(t->Fts(), TextoSQL(QStringLiteral("%1 : \"%2\"").arg(forma, frase)));
        // The count stops at this many rowids, so the probe stays bounded even for very common
        // text.
        constexpr int muitas = 2000;
        // Without an open connection there is no probe, and the FTS5 subquery is used as is.
        if (db && db->isOpen()) {
            QSqlQuery q(*db);
            q.setForwardOnly(true);
            const QString conta = QStringLiteral("select count(*) from (select rowid from %1 where %2 limit %3)")
                                      .arg(t->Fts(), match, QString::number(muitas));
            if (sondagem)
                *sondagem = conta;
            // A failed count, or fewer than 2000 matches, keeps the FTS5 subquery. Only reaching
            // the cap switches to instr().
            if (q.exec(conta) && q.next() && q.value(0).toInt() >= muitas)
                return QStringLiteral("instr(%1, %2) > 0").arg(forma, TextoSQL(dobrado));
        }
        // Works because the FTS5 table's rowid is the table's key.
        return QStringLiteral("%1 in (select rowid from %2 where %3)").arg(t->chave, t->Fts(), match);
    }
    // fewer than three characters: the stored forms are read, with no function of the program
    return QStringLiteral("instr(%1, %2) > 0").arg(forma, TextoSQL(dobrado));
}
