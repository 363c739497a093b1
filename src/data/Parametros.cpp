/*
 * Loads the first row of Parametros, selected columns of the first row of ParametrosVestalia, and
 * every TiposExames row into static records that live for the whole process, then answers typed
 * getters from them. The getters read only these records, so they see nothing until the load
 * functions have run: an empty record gives an invalid value, which becomes empty text, 0, false
 * or an invalid QDateTime. Failures here are not logged; the load functions only return false.
 */
#include "Parametros.h"
#include "Sessao.h"
#include <QSqlQuery>

QSqlRecord Parametros::parametros;
QSqlRecord Parametros::parametrosVestalia;
QList<QSqlRecord> Parametros::tiposExames;

namespace {

// The first row of a query, or an empty record when it fails or has none.
bool primeiraLinha(const QString &sql, const QSqlDatabase &db, QSqlRecord &registro)
{
    // The record is cleared first, so a failed or empty query leaves an empty record rather than
    // the values of an earlier load.
    registro = QSqlRecord();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // HighPrecision returns numeric columns as text so that no precision is lost; the getters'
    // toInt still converts them.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(sql))
        return false;
    if (q.next())
        registro = q.record();
    return true;
}

} // namespace

bool Parametros::CarregaParametros(const QSqlDatabase &db)
{
    const bool ok = primeiraLinha(QStringLiteral("Select * from Parametros"), db, parametros);
    // Both tables are read even when the first read fails; the result reports whether both
    // succeeded.
    const bool okVestalia = primeiraLinha(QStringLiteral("select UltimaVersaoVestalia, UltimaAtualizacaoVestalia, "
                                                         "TempoMedioAgendaMedica, DtUpdate_ImgFundoTela from ParametrosVestalia"),
                                          db, parametrosVestalia);
    // Copied from the record just loaded, so it must come after the Parametros read.
    Sessao::AbreCaixasSelecaoAut = AbreCaixasSelecaoAut();
    return ok && okVestalia;
}

bool Parametros::CarregaTiposExames(const QSqlDatabase &db)
{
    // Cleared first so that a reload never appends to old rows; a failed query leaves the list
    // empty.
    tiposExames.clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("Select * from TiposExames order by TECodigo")))
        return false;
    while (q.next())
        tiposExames.append(q.record());
    return true;
}

QVariant Parametros::Valor(const QString &coluna) { return parametros.value(coluna); }
QVariant Parametros::ValorVestalia(const QString &coluna) { return parametrosVestalia.value(coluna); }

QDateTime Parametros::DataHora(const QVariant &valor)
{
    // Both a SQL NULL and a column missing from the record give an invalid QDateTime.
    if (valor.isNull() || !valor.isValid())
        return QDateTime();
    if (valor.metaType().id() == QMetaType::QDateTime)
        return valor.toDateTime();
    QString t = valor.toString().trimmed();
    // A text such as "yyyy-MM-ddTHH:mm:ss.zzz" has its 'T' replaced by a space and is cut to 19
    // characters before parsing. Any text in another layout gives an invalid QDateTime.
    if (t.size() >= 19 && t.at(10) == QLatin1Char('T'))
        t[10] = QLatin1Char(' ');
    return QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString Parametros::UltimaVersao() { return Valor(QStringLiteral("UltimaVersao")).toString(); }
QDateTime Parametros::UltimaAtualizacao() { return DataHora(Valor(QStringLiteral("UltimaAtualizacao"))); }
QString Parametros::TituloRelatorios() { return Valor(QStringLiteral("TituloRelatorios")).toString(); }
QString Parametros::DiretorioBackup() { return Valor(QStringLiteral("DiretorioBackup")).toString(); }
int Parametros::MargemSuperiorRelatorios() { return Valor(QStringLiteral("MargemSuperiorRelatorios")).toInt(); }
int Parametros::MargemEsquerdaRelatorios() { return Valor(QStringLiteral("MargemEsquerdaRelatorios")).toInt(); }
int Parametros::MargemDireitaRelatorios() { return Valor(QStringLiteral("MargemDireitaRelatorios")).toInt(); }
int Parametros::MargemInferiorRelatorios() { return Valor(QStringLiteral("MargemInferiorRelatorios")).toInt(); }
// Only an exact "S" counts as true: "s", "N" or an empty value give false.
bool Parametros::AbreCaixasSelecaoAut() { return Valor(QStringLiteral("AbreCaixasSelecaoAut")).toString() == QLatin1String("S"); }
int Parametros::QtdeHorasVerificacaoBackup() { return Valor(QStringLiteral("QtdeHorasVerificacaoBackup")).toInt(); }
QDateTime Parametros::ProximaAtualizacao() { return DataHora(Valor(QStringLiteral("ProximaAtualizacao"))); }

QString Parametros::UltimaVersaoVestalia() { return ValorVestalia(QStringLiteral("UltimaVersaoVestalia")).toString(); }
QDateTime Parametros::UltimaAtualizacaoVestalia() { return DataHora(ValorVestalia(QStringLiteral("UltimaAtualizacaoVestalia"))); }
int Parametros::TempoMedioAgendaMedica() { return ValorVestalia(QStringLiteral("TempoMedioAgendaMedica")).toInt(); }
QDateTime Parametros::DtUpdate_ImgFundoTela() { return DataHora(ValorVestalia(QStringLiteral("DtUpdate_ImgFundoTela"))); }

const QList<QSqlRecord> &Parametros::TiposExames() { return tiposExames; }

QString Parametros::DescricaoTipoExame(int codigo)
{
    // Linear scan in TECodigo order; the first matching row wins. The result is empty when no row
    // matches or the types were never loaded.
    for (const QSqlRecord &r : std::as_const(tiposExames))
        if (r.value(QStringLiteral("TECodigo")).toInt() == codigo)
            return r.value(QStringLiteral("TEDescricao")).toString();
    return QString();
}
