/*
 * Holds the attendance rules shared by the consultation, exam and agenda screens. It reads codes,
 * typed hours and money as integer centavos, writes centavos back as SQL or Brazilian text, prices
 * exams from the company's and doctor's tables valid at a moment, and stores exam rows with those
 * prices. Reads go through RetornaSql or through the local helper linhas, which reports a failed
 * statement and returns nothing, so callers can tell a failure from an empty result. LancaExames
 * writes its rows in a Transacao serialised on the target table and confirmed last. The discount
 * rules are pure functions over a LinhaExame, with a callback for a supervisor's release.
 */
#include "RegrasAtendimento.h"
#include "Configuracoes.h"
#include "Dialeto.h"
#include "Mensagens.h"
#include "ModeloRegistros.h"
#include "NFuncoesADO.h"
#include "Parametros.h"
#include "Transacao.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <utility>

namespace RegrasAtendimento {

namespace {

// A doctor's name as the screens show it: trade name, else name.
const QString nomeMedico = QStringLiteral("coalesce(nullif(ForNomeFantasia, ''), ForNome)");

QString momentoSQL(const QDateTime &m)
{
    return TextoSQL(DataHoraISO(m));
}

// The doctor's table valid at the moment, for one exam type (alias T holds TECodigo).
QString precoMedico(const QString &coluna, qint64 medico, const QString &momento, const QString &tipo)
{
    // The subquery is correlated through 'tipo', an SQL expression such as "T.TECodigo" or
    // "ConsultasExames.TECodigo". It gives null when no table of the doctor covers the moment or
    // the type has no price there.
    return QStringLiteral("(select TPME.%1 from TabPrecoMedicoExames TPME inner join TabPrecoMedico TPM "
                          "on TPM.TPMCod = TPME.TPMCod where TPM.ForCod = %2 and TPM.TPMDataInicioVigencia <= %3 "
                          "and TPM.TPMDataFimVigencia >= %3 and TPME.TECodigo = %4)")
        .arg(coluna, QString::number(medico), momento, tipo);
}

// The rows a query gives, every value as text; nothing when it failed (logged and told).
std::optional<QList<QVariantList>> linhas(const QSqlDatabase &db, const QString &sql, const QString &tela)
{
    ModeloRegistros::ConcluiLeituras(db);
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        const QSqlError erro = q.lastError();
        q = QSqlQuery();
        TrataFalhaSql(db, sql, erro, tela, true, true);
        return std::nullopt;
    }
    QList<QVariantList> r;
    while (q.next()) {
        QVariantList l;
        // Every column of every row is kept as the driver's value in select order, so callers read
        // them by position.
        for (int i = 0; i < q.record().count(); ++i)
            l << q.value(i);
        r << l;
    }
    return r;
}

} // namespace

std::optional<qint64> LeCodigo(const QVariant &v)
{
    // Null and invalid values give nothing; the trimmed text must be a whole number, so " 12 "
    // reads 12 while "12a" or "1.5" give nothing. Unlike RegrasAgenda::LeCodigo, 0 is a code here.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

Centavos LeCentavos(const QVariant &v)
{
    // Null and unreadable text both give 0.
    return v.isNull() ? 0 : LeValor(v.toString()).value_or(0);
}

HoraDigitada LeHora(const QString &texto)
{
    HoraDigitada h;
    h.digitos = texto;
    // Mask characters are stripped before counting: "08:30" gives digits "0830" and 08:30, while
    // "8:3_" gives "83", which is not four digits, so hora stays a default QTime.
    h.digitos.remove(QLatin1Char(':')).remove(QLatin1Char('_')).remove(QLatin1Char(' '));
    if (h.digitos.size() == 4)
        h.hora = QTime(h.digitos.left(2).toInt(), h.digitos.mid(2).toInt());
    return h;
}

ConferenciaHora ConfereTextoHora(const QString &texto)
{
    const QString d = LeHora(texto).digitos;
    // A blank field is accepted, so the hour is optional; "083" gives Formato and "2400" gives
    // Invalida.
    if (d.isEmpty())
        return ConferenciaHora::Ok;
    if (d.size() != 4)
        return ConferenciaHora::Formato;
    if (d.left(2).toInt() > 23 || d.mid(2).toInt() > 59)
        return ConferenciaHora::Invalida;
    return ConferenciaHora::Ok;
}

std::optional<Centavos> LeValor(const QString &texto)
{
    QString t = texto.trimmed();
    // An empty text is a value of 0, not a failure.
    if (t.isEmpty())
        return 0;
    // The comma is the decimal separator, so "12,50" gives 1250. A grouped "1.234,56" becomes
    // "1.234.56", which does not read, so it gives nothing.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // Rounding to the nearest centavo absorbs binary error: 0.29 times 100 comes out as 28.999…,
    // which still gives 29.
    return qRound64(d * 100.0);
}

QString ValorSQL(Centavos v)
{
    // The sign is written separately and the centavos come from the absolute value: -1205 gives
    // "-12.05", 5 gives "0.05".
    const Centavos a = v < 0 ? -v : v;
    return (v < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + QLatin1Char('.')
           + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString ValorReais(Centavos v)
{
    // Brazilian format with grouping: 123456 gives "R$ 1.234,56".
    return QStringLiteral("R$ ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(double(v) / 100.0, 'f', 2);
}

std::optional<Origem> OrigemDe(const QString &texto)
{
    // Names must match exactly, case included, after trimming; anything else gives nothing.
    const QString t = texto.trimmed();
    if (t == QLatin1String("Consultas"))
        return Origem::Consultas;
    if (t == QLatin1String("Exames"))
        return Origem::Exames;
    if (t == QLatin1String("Agenda"))
        return Origem::Agenda;
    return std::nullopt;
}

std::optional<QHash<int, Precos>> LePrecos(const QSqlDatabase &db, qint64 empresa, qint64 medico,
                                           const QList<int> &tipos, const QDateTime &momento, const QString &tela)
{
    QHash<int, Precos> r;
    // An empty list asks nothing and gives an empty map.
    if (tipos.isEmpty())
        return r;
    // no company and no doctor: every price is 0.00 without asking
    if (empresa <= 0 && medico <= 0) {
        for (int t : tipos)
            r.insert(t, Precos{});
        return r;
    }
    const QString m = momentoSQL(momento);
    QStringList valores;
    // The types become a derived table, so one statement prices them all: 3 and 7 give "select 3
    // as TECodigo union all select 7 as TECodigo".
    for (int t : tipos)
        valores << QStringLiteral("select %1 as TECodigo").arg(t);
    const QString empresaSql =
        QStringLiteral("(select TPEE.TPEEValor from TabPrecoEmpresaExames TPEE inner join TabPrecoEmpresa TPE "
                       "on TPE.TPECod = TPEE.TPECod where TPE.CliCodigo = %1 and TPE.TPEDataInicioVigencia <= %2 "
                       "and TPE.TPEDataFimVigencia >= %2 and TPEE.TECodigo = T.TECodigo)")
            .arg(QString::number(empresa), m);
    const QString tipo = QStringLiteral("T.TECodigo");
    // Each row holds the type, the company's value, the doctor's value and the doctor's package
    // value, each null when no valid table prices it.
    const QString sql = QStringLiteral("select T.TECodigo, %1, %2, %3 from (%4) T")
                            .arg(empresaSql, precoMedico(QStringLiteral("TPMEValor"), medico, m, tipo),
                                 precoMedico(QStringLiteral("TPMEPacoteValor"), medico, m, tipo),
                                 valores.join(QStringLiteral(" union all ")));
    const auto l = linhas(db, sql, tela);
    if (!l)
        return std::nullopt;
    // Each asked type first gets zero prices, so a type the statement did not return still has an
    // entry. Returned rows then replace them, with a null price reading as 0.
    for (int t : tipos)
        r.insert(t, Precos{});
    for (const QVariantList &v : *l)
        r.insert(v.value(0).toInt(), Precos{LeCentavos(v.value(1)), LeCentavos(v.value(2)), LeCentavos(v.value(3))});
    return r;
}

bool LancaExames(const QSqlDatabase &db, Origem origem, qint64 numero, qint64 medico, qint64 empresa,
                 const QDateTime &momento, const QList<int> &escolhidos, const QString &tela, int *comandos)
{
    QList<int> tipos;   // a type chosen twice is one row
    for (int t : escolhidos)
        if (!tipos.contains(t))
            tipos << t;
    int n = 0;
    // On every return, the guard writes into *comandos how many statements were counted: the
    // doctor's lock, the sequence read, the price read when one is made, and the insert. An empty
    // list gives 0.
    auto conta = qScopeGuard([&] {
        if (comandos)
            *comandos = n;
    });
    // Duplicates were already removed, so {4, 4} stores one row; with nothing to store, success is
    // returned without opening a unit.
    if (tipos.isEmpty())
        return true;
    const bool agenda = origem == Origem::Agenda;
    const QString tabela = agenda ? QStringLiteral("AgendaMedicaExames") : QStringLiteral("ConsultasExames");
    const QString pai = agenda ? QStringLiteral("AgMedCod") : QStringLiteral("ConsNumero");
    const QString seq = agenda ? QStringLiteral("AgMedExSeq") : QStringLiteral("ConsExSeq");
    ModeloRegistros::ConcluiLeituras(db);
    Transacao unidade(db);
    // The unit is serialised on the target table before the highest sequence is read.
    if (!unidade.Iniciada() || !unidade.Serializa(tabela))
        return false;
    // the doctor the rows name is held until they are stored: its deletion waits
    if (!agenda && medico > 0) {
        ++n;
        if (!unidade.TravaLinha(QStringLiteral("Fornecedores"), QStringLiteral("ForCod"), medico, false, tela))
            return false;
    }
    bool ok = false;
    const QString maximo = RetornaSql(QStringLiteral("select coalesce(max(%1), 0) from %2 where %3 = %4")
                                          .arg(seq, tabela, pai, QString::number(numero)),
                                      {.db = db, .tela = tela, .ok = &ok});
    ++n;
    if (!ok)
        return false;
    // Sequences continue after the highest one of this attendance or appointment: with a maximum
    // of 4, types 2 and 5 get 5 and 6; the first rows start at 1.
    qint64 proxima = maximo.trimmed().toLongLong() + 1;

    QStringList linhasSql;
    QString colunas;
    if (agenda) {
        // Agenda rows carry no prices; RegrasAgenda::Converte prices them through this function
        // with Origem::Exames when the appointment becomes an attendance.
        colunas = QStringLiteral("AgMedCod, AgMedExSeq, TECodigo");
        for (int t : tipos)
            linhasSql << QStringLiteral("select %1 as AgMedCod, %2 as AgMedExSeq, %3 as TECodigo")
                             .arg(QString::number(numero), QString::number(proxima++), QString::number(t));
    } else {
        const auto precos = LePrecos(db, empresa, medico, tipos, momento, tela);
        // The price read is counted only when LePrecos really asks the database, matching its
        // shortcut for no company and no doctor.
        if (empresa > 0 || medico > 0)
            ++n;
        if (!precos)
            return false;   // a price that could not be read is never stored as 0.00
        colunas = QStringLiteral("ConsNumero, ConsExSeq, TECodigo, ConsExMedico, ConsExValorEmpresa, "
                                 "ConsExDescEmpresa, ConsExSubTotalEmpresa, ConsExValorMedico, ConsExDescMedico, "
                                 "ConsExSubTotalMedico, ConsExValorPctMedico, ConsExDescPctMedico, "
                                 "ConsExSubTotalPctMedico");
        // Without a doctor, ConsExMedico is stored as null.
        const QString doutor = medico > 0 ? QString::number(medico) : QStringLiteral("cast(null as int)");
        for (int t : tipos) {
            const Precos p = precos->value(t);
            const QString e = ValorSQL(p.empresa), f = ValorSQL(p.medico), k = ValorSQL(p.pacote);
            const QString z = QStringLiteral("0.00");
            // Placeholders map as %5 to the company value, %6 to zero, %7 to the doctor value and
            // %8 to the package value. Each value column gets its amount, each discount 0 and each
            // subtotal the full amount, so a new row starts with no discount.
            linhasSql << QStringLiteral("select %1 as ConsNumero, %2 as ConsExSeq, %3 as TECodigo, %4 as ConsExMedico, "
                                        "%5 as V1, %6 as V2, %5 as V3, %7 as V4, %6 as V5, %7 as V6, %8 as V7, %6 as V8, "
                                        "%8 as V9")
                             .arg(QString::number(numero), QString::number(proxima++), QString::number(t), doutor, e, z,
                                  f, k);
        }
    }
    // a type the attendance (or appointment) already has keeps its row: its number is not used
    const QString sql = QStringLiteral("insert into %1 (%2) select N.* from (%3) N left join %1 CE on CE.%4 = N.%4 "
                                       "and CE.TECodigo = N.TECodigo where CE.%4 is null")
                            .arg(tabela, colunas, linhasSql.join(QStringLiteral(" union all ")), pai);
    ++n;
    if (!ExecutaSql(sql, {.db = db, .tela = tela,
                          .arquivo = agenda ? QStringLiteral("SQL_SelTipoExame_LancaExamesAgenda.SQL")
                                            : QStringLiteral("SQL_SelTipoExame_LancaExamesConsultas.SQL")}))
        return false;
    // The rows are kept only if the unit is confirmed; the result is Confirma's.
    return unidade.Confirma();
}

std::optional<QString> FormaCobranca(const QSqlDatabase &db, qint64 empresa, const QDateTime &momento, const QString &tela)
{
    bool ok = false;
    const QString r = RetornaSql(QStringLiteral("select TPEFormaCobranca from TabPrecoEmpresa where CliCodigo = %1 and "
                                                "TPEDataInicioVigencia <= %2 and TPEDataFimVigencia >= %2")
                                     .arg(QString::number(empresa), momentoSQL(momento)),
                                 {.db = db, .tela = tela, .ok = &ok});
    if (!ok)
        return std::nullopt;
    return r.trimmed();
}

std::optional<DadosPaciente> LePaciente(const QSqlDatabase &db, qint64 paciente, const QString &tipo, qint64 numero,
                                        const QDateTime &momento, const QString &tela)
{
    // With a number of 1 or more, only earlier attendances count as the last one, so the new
    // attendance does not count itself; below 1, every positive number counts.
    const QString anteriores = numero < 1 ? QString() : QStringLiteral(" and C.ConsNumero < ") + QString::number(numero);
    const QString sql =
        QStringLiteral("select P.CliPFPJ, P.CliNascimento, P.CliEmpresa, P.CliEmpresaMatricula, "
                       "(select max(C.ConsData) from Consultas C where C.ConsPaciente = P.CliCodigo and C.ConsTipo = %1 "
                       "and C.ConsNumero > 0%2), "
                       "(select TPE.TPEFormaCobranca from TabPrecoEmpresa TPE where TPE.CliCodigo = P.CliEmpresa "
                       "and TPE.TPEDataInicioVigencia <= %3 and TPE.TPEDataFimVigencia >= %3) "
                       "from Clientes P where P.CliCodigo = %4")
            .arg(TextoSQL(tipo), anteriores, momentoSQL(momento), QString::number(paciente));
    const auto l = linhas(db, sql, tela);
    if (!l)
        return std::nullopt;
    DadosPaciente d;
    // No row, or a legal person ('J'), gives existe false with the other fields empty; only a
    // failed read gives nothing.
    if (l->isEmpty() || l->first().value(0).toString().trimmed() == QLatin1String("J"))
        return d;
    const QVariantList &v = l->first();
    d.existe = true;
    d.nascimento = v.value(1).isNull() ? QDateTime() : Parametros::DataHora(v.value(1));
    // A blank company column leaves empresa empty instead of 0.
    if (!v.value(2).isNull() && !v.value(2).toString().trimmed().isEmpty())
        d.empresa = v.value(2).toLongLong();
    d.matricula = v.value(3).toString();
    d.ultimoAtendimento = v.value(4).isNull() ? QDateTime() : Parametros::DataHora(v.value(4));
    d.formaCobranca = v.value(5).toString().trimmed();
    return d;
}

int Idade(const QDateTime &atendimento, const QDateTime &nascimento)
{
    if (!atendimento.isValid() || !nascimento.isValid())
        return 0;
    const QDate a = atendimento.date(), n = nascimento.date();
    // A birth on or after the attendance day gives 0.
    if (n >= a)
        return 0;
    int anos = a.year() - n.year();
    // The year counts only once the birthday is reached: someone born on 10 May loses one year on
    // 9 May, and someone born on 29 February gets the year only from 1 March in a common year.
    if (a.month() < n.month() || (a.month() == n.month() && a.day() < n.day()))
        --anos;
    return qMax(0, anos);
}

std::optional<qint64> MesmoDia(const QSqlDatabase &db, const QString &tipo, qint64 medico, qint64 paciente,
                               const QDate &dia, qint64 numeroProprio, const QString &tela)
{
    bool ok = false;
    const QString r = RetornaSql(QStringLiteral("select ConsNumero from Consultas where ConsTipo = %1 and "
                                                "ConsMedico = %2 and ConsPaciente = %3 and ConsData >= %4 and "
                                                "ConsData <= %5 and ConsNumero <> %6 and ConsNumero > 0 "
                                                "order by ConsNumero")
                                     .arg(TextoSQL(tipo), QString::number(medico), QString::number(paciente),
                                          momentoSQL(QDateTime(dia, QTime(0, 0))),
                                          momentoSQL(QDateTime(dia, QTime(23, 59, 59))), QString::number(numeroProprio)),
                                 {.db = db, .tela = tela, .ok = &ok})
                          .trimmed();
    if (!ok)
        return std::nullopt;
    // The lowest other number of the same kind, doctor, patient and day; -1 when there is none,
    // nothing when the read failed.
    return r.isEmpty() ? -1 : r.toLongLong();
}

// --- discount ------------------------------------------------------------------------------

namespace {

// A larger discount: the user's own right, or a supervisor's release.
bool autoriza(Alteracao &r, const Autorizacao &a)
{
    // With the user's own right, the line is authorised in that user's name and no release is
    // asked.
    if (a.temDireito) {
        r.linha.autorizadoUsuario = a.usuarioLogado;
        r.linha.autorizadoData = a.agora;
        return true;
    }
    r.mensagem = QStringLiteral("Usuário sem permissão para informar descontos!");
    r.pediuLiberacao = true;
    // Without a release callback the change is refused. When the callback names a supervisor, that
    // user is recorded, and mensagem and pediuLiberacao stay set on the accepted result.
    const std::optional<int> quem = a.libera ? a.libera() : std::nullopt;
    if (!quem)
        return false;
    r.linha.autorizadoUsuario = *quem;
    r.linha.autorizadoData = a.agora;
    return true;
}

void limpaAutorizacao(LinhaExame &l)
{
    l.autorizadoUsuario = -1;
    l.autorizadoData = QDateTime();
}

} // namespace

Alteracao AlteraDesconto(const LinhaExame &linha, Centavos lembrado, std::optional<Centavos> desconto,
                         const Autorizacao &a)
{
    Alteracao r;
    r.linha = linha;
    // No discount reads as 0, which is accepted and clears any earlier authorisation.
    const Centavos d = desconto.value_or(0);
    if (d <= 0) {
        limpaAutorizacao(r.linha);
    } else if (d > linha.unitario) {
        r.mensagem = QStringLiteral("Não é permitido desconto maior que o valor unitário.");
        r.linha = linha;
        return r;
    } else if (d > lembrado && !autoriza(r, a)) {
        r.linha = linha;
        return r;
    }
    r.linha.desconto = d;
    r.linha.subtotal = linha.unitario - d;
    r.aceita = true;
    return r;
}

Alteracao AlteraSubtotal(const LinhaExame &linha, Centavos lembrado, std::optional<Centavos> subtotal,
                         const Autorizacao &a)
{
    Alteracao r;
    r.linha = linha;
    // An unreadable subtotal is refused without a message.
    if (!subtotal)
        return r;
    const Centavos s = *subtotal;
    // A subtotal at or above the unit price needs no authorisation; above it, the discount becomes
    // negative, e.g. 5200 on 5000 gives -200.
    if (s >= linha.unitario) {
        limpaAutorizacao(r.linha);
    } else if (s < 0) {
        r.mensagem = QStringLiteral("Não é permitido subtotal menor que zero.");
        return r;
    } else if (s < lembrado && !autoriza(r, a)) {
        r.linha = linha;
        return r;
    }
    r.linha.subtotal = s;
    r.linha.desconto = linha.unitario - s;
    // Any discount left at zero or below clears the authorisation.
    if (r.linha.desconto <= 0)
        limpaAutorizacao(r.linha);
    r.aceita = true;
    return r;
}

bool AlteraMedico(const QSqlDatabase &db, qint64 numero, int seq, qint64 medico, const QDateTime &momento,
                  const QString &tela)
{
    // A negative seq changes every exam row of the attendance; otherwise only that row changes.
    const QString onde = QStringLiteral("ConsNumero = ") + QString::number(numero)
                         + (seq >= 0 ? QStringLiteral(" and ConsExSeq = ") + QString::number(seq) : QString());
    const QString m = momentoSQL(momento);
    const QString tipo = QStringLiteral("ConsultasExames.TECodigo");
    const QString fee = precoMedico(QStringLiteral("TPMEValor"), medico, m, tipo);
    ModeloRegistros::ConcluiLeituras(db);
    // First the doctor is set and the doctor's fees are zeroed. Then the fee from that doctor's
    // table valid at the moment is written where one exists, so a type without a price keeps 0
    // instead of the previous doctor's fee.
    return ExecutaSql(
        QStringList{QStringLiteral("update ConsultasExames set ConsExMedico = %1, ConsExValorMedico = 0, "
                                   "ConsExDescMedico = 0, ConsExSubTotalMedico = 0 where %2")
                        .arg(QString::number(medico), onde),
                    QStringLiteral("update ConsultasExames set ConsExValorMedico = %1, ConsExSubTotalMedico = %1 "
                                   "where %2 and %1 is not null")
                        .arg(fee, onde)},
        {.db = db, .tela = tela});
}

std::optional<Totais> LeTotais(const QSqlDatabase &db, qint64 numero, const QString &tela)
{
    const TRetornaSQLCampos c =
        RetornaSqlCampos(QStringLiteral("select coalesce(sum(ConsExValorEmpresa),0.00) ValorEmpresa, "
                                        "coalesce(sum(ConsExSubTotalEmpresa),0.00) TotalEmpresa from ConsultasExames "
                                        "where ConsNumero = ")
                             + QString::number(numero),
                         {.db = db, .tela = tela});
    if (!c.Ok())
        return std::nullopt;
    // The two sums are read from positions 1 and 2; both must read as money, or nothing is given.
    const auto e = LeValor(c[1]), p = LeValor(c[2]);
    if (!e || !p)
        return std::nullopt;
    return Totais{*e, *p};
}

QStringList ExcluiAnexos(const QVariant &numero, const QVariant &tipoExame)
{
    const auto n = LeCodigo(numero);
    const auto t = LeCodigo(tipoExame);
    // If either code is unreadable, the list is empty. The statement is returned for the caller to
    // run, not executed here.
    if (!n || !t)
        return {};
    return {QStringLiteral("delete from ConsultasAnexos where ConsNumero = %1 and TECodigo = %2")
                .arg(QString::number(*n), QString::number(*t))};
}

QStringList DevolveAgenda(const QSqlDatabase &db, const QString &tipo, qint64 numero, int usuario)
{
    const QString coluna = tipo == QLatin1String("E") ? QStringLiteral("NroExame") : QStringLiteral("NroConsulta");
    // Returned for the caller to run. The link column follows the attendance kind, and the status
    // goes back to the one saved when the link was made, P when none was saved. The moment is the
    // database dialect's current-time expression.
    return {QStringLiteral("update AgendaMedica set %1 = null, AgMedStatus = coalesce(AgMedStatusAnterior, 'P'), "
                           "Dt_Update = %2, Usu_Update = %3 where %1 = %4")
                .arg(coluna, Dialeto::Para(db).Agora(), QString::number(usuario), QString::number(numero))};
}

QString OrigemLista(const QString &tipo)
{
    // Only positive numbers of the asked kind are listed; the derived table is named Atendimentos,
    // and empty trade names fall back to the registered names.
    return QStringLiteral("(select C.ConsNumero, C.ConsData, "
                          "coalesce(nullif(M.ForNomeFantasia, ''), M.ForNome) as Medico, P.CliNome as Paciente, "
                          "coalesce(nullif(E.CliNomeFantasia, ''), E.CliNome) as Empresa from Consultas C "
                          "left join Fornecedores M on M.ForCod = C.ConsMedico "
                          "left join Clientes P on P.CliCodigo = C.ConsPaciente "
                          "left join Clientes E on E.CliCodigo = C.ConsPacienteEmpresa "
                          "where C.ConsTipo = '%1' and C.ConsNumero > 0) Atendimentos")
        .arg(tipo);
}

void NomesListas::Carrega(const QSqlDatabase &db)
{
    ModeloRegistros::ConcluiLeituras(db);
    // Both maps are cleared first, so a failed query leaves its map empty instead of stale.
    tipos.clear();
    medicos.clear();
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("select TECodigo, TEDescricao from TiposExames")))
        while (q.next())
            tipos.insert(q.value(0).toLongLong(), q.value(1).toString());
    // Doctors are the suppliers marked ForMedico = 'S', named as the screens show them.
    if (q.exec(QStringLiteral("select ForCod, ") + nomeMedico + QStringLiteral(" from Fornecedores where ForMedico = 'S'")))
        while (q.next())
            medicos.insert(q.value(0).toLongLong(), q.value(1).toString());
}

QString NomesListas::TipoExame(const QVariant &codigo) const
{
    const auto c = LeCodigo(codigo);
    if (!c)
        return {};
    // A code missing from the loaded types falls back to Parametros::DescricaoTipoExame.
    return tipos.contains(*c) ? tipos.value(*c) : Parametros::DescricaoTipoExame(int(*c));
}

QString NomesListas::Medico(const QVariant &codigo) const
{
    const auto c = LeCodigo(codigo);
    // An unknown or unreadable doctor code gives empty text.
    return c ? medicos.value(*c) : QString();
}

QString NomeUsuario(const QSqlDatabase &db, qint64 usuario)
{
    return RetornaSql(QStringLiteral("select Nome from Usuarios where CodUsuario = ") + QString::number(usuario), db)
        .trimmed();
}

QString NomeEmpresa(const QSqlDatabase &db, qint64 empresa)
{
    return RetornaSql(QStringLiteral("select coalesce(nullif(CliNomeFantasia, ''), CliNome) from Clientes "
                                     "where CliCodigo = ")
                          + QString::number(empresa),
                      db)
        .trimmed();
}

Busca BuscaMedico()
{
    // Each Busca gives the table, key column, shown column and restriction used by the search.
    return {QStringLiteral("Fornecedores"), QStringLiteral("ForCod"), nomeMedico, QStringLiteral("ForMedico = 'S'")};
}

Busca BuscaPaciente()
{
    // The patient search excludes only legal persons and does not check the situation.
    return {QStringLiteral("Clientes"), QStringLiteral("CliCodigo"), QStringLiteral("CliNome"),
            QStringLiteral("CliPFPJ <> 'J'")};
}

Busca BuscaTipoExame()
{
    return {QStringLiteral("TiposExames"), QStringLiteral("TECodigo"), QStringLiteral("TEDescricao"), QString()};
}

Centavos DadosGuia::Total() const
{
    // The sum of the exams' values in centavos; 0 when there are none.
    Centavos t = 0;
    for (const ExameGuia &e : exames)
        t += e.valor;
    return t;
}

std::optional<DadosGuia> LeGuiaExames(const QSqlDatabase &db, qint64 numero, const QString &tela)
{
    const QString n = QString::number(numero);
    const QString sql =
        QStringLiteral("select C.ConsNumero, C.ConsData, M.ForNome as Medico, "
                       "coalesce(nullif(P.CliNomeFantasia, ''), P.CliNome) as Paciente, "
                       "coalesce(P.CliEnd, '') || ', ' || coalesce(P.ClieEndNumero, '') as Endereco, P.CliEndBairro, "
                       "Cid.Nome as Cidade, Cid.UF, P.CliRG, P.ClieCPF, C.ConsPacienteNasc, P.CliFone, P.CliCelular, "
                       "coalesce(nullif(E.CliNomeFantasia, ''), E.CliNome) as Empresa, C.ConsPacienteEmpresaMatricula, "
                       "P.ClieEmail, C.ConsDescricao, C.ConsFormaCobranca "
                       "from Consultas C left join Fornecedores M on M.ForCod = C.ConsMedico "
                       "left join Clientes P on P.CliCodigo = C.ConsPaciente "
                       "left join Cidades Cid on Cid.CidCodigo = P.CliEndCodCidade "
                       "left join Clientes E on E.CliCodigo = C.ConsPacienteEmpresa "
                       "where C.ConsNumero = 0")
        + n;
    // The statement is written to SQL_Impressao_Exame.sql before it runs.
    GravaArquivoTexto(sql, QStringLiteral("SQL_Impressao_Exame.sql"), true);
    const auto atendimento = linhas(db, sql, tela);
    // A failed read, or no attendance with that number, gives nothing.
    if (!atendimento || atendimento->isEmpty())
        return std::nullopt;
    const QVariantList &a = atendimento->first();
    DadosGuia g;
    // the text columns of the statement by their place in it (1 and 10 are the dates)
    const std::pair<int, QString DadosGuia::*> textos[] = {
        {0, &DadosGuia::numero},   {2, &DadosGuia::medico},      {3, &DadosGuia::paciente},
        {4, &DadosGuia::endereco}, {5, &DadosGuia::bairro},      {6, &DadosGuia::cidade},
        {7, &DadosGuia::uf},       {8, &DadosGuia::rg},          {9, &DadosGuia::cpf},
        {11, &DadosGuia::fone},    {12, &DadosGuia::celular},    {13, &DadosGuia::empresa},
        {14, &DadosGuia::matricula}, {15, &DadosGuia::email},    {16, &DadosGuia::descricao},
        {17, &DadosGuia::formaCobranca}};
    // Each text column is trimmed into its member through a pointer to member, so the table above
    // alone ties positions to fields.
    for (const auto &[coluna, campo] : textos)
        g.*campo = a.at(coluna).toString().trimmed();
    // Both dates are read through Parametros::DataHora.
    g.data = Parametros::DataHora(a.at(1));
    g.nascimento = Parametros::DataHora(a.at(10));

    const auto exames = linhas(db,
                               QStringLiteral("select T.TEDescricao, X.ConsExSubTotalEmpresa from ConsultasExames X "
                                              "left join TiposExames T on T.TECodigo = X.TECodigo where X.ConsNumero = ")
                                   + n + QStringLiteral(" order by X.ConsExSeq"),
                               tela);
    // A failed exam read drops the whole guide instead of printing one without exams.
    if (!exames)
        return std::nullopt;
    // An exam's amount is its company subtotal, and text that does not read as money gives 0; a
    // missing exam type gives an empty description.
    for (const QVariantList &e : *exames)
        g.exames << ExameGuia{e.at(0).toString(), LeValor(e.at(1).toString()).value_or(0)};
    return g;
}

namespace {

// The exams' temporary folder could not be made: the support's contacts under the text.
QString textoSemPastaExames()
{
    QString texto = QStringLiteral("Não foi possível criar a pasta Exames para armazenamento temporário desses "
                                   "arquivos.")
                    + QuebraLinha() + QStringLiteral("Entre em contato com o nosso suporte.") + QuebraLinha();
    // Each support contact is added on its own line, and blank settings are skipped.
    for (const char *chave : {"Contato/Telefone1", "Contato/Telefone2", "Enderecos/EmailSuporte"}) {
        const QString l = Configuracoes::Valor(QString::fromLatin1(chave)).trimmed();
        if (!l.isEmpty())
            texto += QuebraLinha() + l;
    }
    return texto;
}

} // namespace

AnexoGravado GravaAnexo(const QSqlDatabase &db, qint64 numero, qint64 seq, const QString &pasta, const QString &tela)
{
    // The folder is created if needed; success is judged afterwards by isDir, not by mkpath's
    // result.
    QDir().mkpath(pasta);
    if (!QFileInfo(pasta).isDir())
        return {QString(), textoSemPastaExames()};
    const QString sql = QStringLiteral("select ConsAnArquivoNome, ConsAnArquivo from ConsultasAnexos where ConsNumero = ")
                        + QString::number(numero) + QStringLiteral(" and ConsAnSeq = ") + QString::number(seq);
    ModeloRegistros::ConcluiLeituras(db);
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next()) {
        const QSqlError e = q.lastError();
        q = QSqlQuery();
        // A missing row with no error gives an empty result silently; only a real error is
        // reported.
        if (e.isValid())
            TrataFalhaSql(db, sql, e, tela, true, true);
        return {};
    }
    // the stored name only, never a path outside the folder
    QString nome = q.value(0).toString().trimmed();
    // Backslashes become slashes before fileName, so "C:\laudos\x.pdf" keeps only "x.pdf" and
    // "../x.pdf" also gives "x.pdf".
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    nome = QFileInfo(nome).fileName();
    // The bytes are copied out before the query is released.
    const QByteArray bytes = q.value(1).toByteArray();
    q = QSqlQuery();
    if (nome.isEmpty() || nome == QLatin1String(".."))
        return {};
    const QString caminho = QDir(pasta).filePath(nome);
    QFile f(caminho);
    // An existing file of the same name is truncated and overwritten; a short write counts as
    // failure.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return {QString(), QStringLiteral("Não foi possível abrir o arquivo.")};
    f.close();
    // On success the full path is returned with an empty message.
    return {caminho, QString()};
}

} // namespace RegrasAtendimento
