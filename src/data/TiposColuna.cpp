/*
 * Rewrites a column definition written for SQL Server into an engine's types by running
 * case-insensitive regular-expression replacements in order. Each mapped type comes from the
 * MapaTipos the caller passes, except nvarchar and tinyint, which become fixed names.
 */
#include "TiposColuna.h"
#include <QRegularExpression>

namespace {

QRegularExpression re(const char *padrao)
{
    return QRegularExpression(QString::fromLatin1(padrao), QRegularExpression::CaseInsensitiveOption);
}

} // namespace

QString TraduzTiposColunas(const QString &definicao, const MapaTipos &mapa)
{
    QString s = definicao;
    // SQL Server decorations that neither engine knows.
    s.replace(re("\\[dbo\\]\\."), QString());
    s.replace(re("\\bON\\s+\\[PRIMARY\\]"), QString());
    s.replace(re("\\b(NON)?CLUSTERED\\b"), QString());
    // Brackets go first so the type patterns see bare names, such as "[int] identity".
    s.remove(QLatin1Char('[')).remove(QLatin1Char(']'));

    // Identity is replaced before anything else changes "int", and "varchar(max)" before the plain
    // nvarchar rule.
    s.replace(re("\\b(int|integer)\\s+identity\\s*(\\(\\s*\\d+\\s*,\\s*\\d+\\s*\\))?"), mapa.identidade);
    s.replace(re("\\b(small)?datetime\\b"), mapa.dataHora);
    s.replace(re("\\bvarbinary\\s*\\(\\s*max\\s*\\)"), mapa.binario);
    s.replace(re("\\bimage\\b"), mapa.binario);
    s.replace(re("\\bn?varchar\\s*\\(\\s*max\\s*\\)"), mapa.texto);
    s.replace(re("\\bntext\\b"), mapa.texto);
    // Runs after the max forms, so "nvarchar(max)" has already become the mapped text type.
    s.replace(re("\\bnvarchar\\b"), QStringLiteral("varchar"));
    s.replace(re("\\bmoney\\b"), mapa.dinheiro);
    s.replace(re("\\bbit\\b"), mapa.logico);
    s.replace(re("\\btinyint\\b"), QStringLiteral("smallint"));
    s.replace(re("\\bfloat\\b"), mapa.flutuante);
    s.replace(re("\\bgetdate\\s*\\(\\s*\\)"), mapa.agora);

    static const QRegularExpression decimal(QStringLiteral("\\b(decimal|numeric)\\s*(\\(\\s*\\d+\\s*(,\\s*\\d+\\s*)?\\))"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression caractere(QStringLiteral("\\bn?char\\s*(\\(\\s*\\d+\\s*\\))"),
                                              QRegularExpression::CaseInsensitiveOption);
    // These two templates need the captured size, so the text is rebuilt match by match. Each
    // template's "%1" receives the parenthesised part; for example, "decimal(10, 2)" with the
    // template "numeric%1" becomes "numeric(10, 2)".
    for (auto [expr, modelo] : {std::pair{&decimal, &mapa.decimal}, std::pair{&caractere, &mapa.caractere}}) {
        QString saida;
        qsizetype ultimo = 0;
        auto it = expr->globalMatch(s);
        while (it.hasNext()) {
            const auto m = it.next();
            saida += s.mid(ultimo, m.capturedStart() - ultimo);
            // The size is group 2 for decimal and group 1 for char. "varchar(20)" is not matched,
            // because \b needs a word boundary before "char".
            saida += modelo->arg(m.captured(2 + (expr == &caractere ? -1 : 0)));
            ultimo = m.capturedEnd();
        }
        saida += s.mid(ultimo);
        s = saida;
    }
    return s;
}
