/*
 * Implements the agenda's rules as SQL text over AgendaMedica, AgendaMedicaExames and Consultas,
 * run through the program's RetornaSql and ExecutaSql helpers. Moments enter statements as quoted
 * ISO text and codes as plain numbers. The caller composes the listing from OrigemLista,
 * CondicaoListagem and Restricao, and asks Sobrepostos and MesmoPaciente before an appointment is
 * saved. Converte is the one multi-step write: it reads the appointment, inserts the attendance,
 * books its exams through RegrasAtendimento::LancaExames and marks the appointment done, all
 * inside one Transacao that is confirmed only after the last step.
 */
#include "RegrasAgenda.h"
#include "Dialeto.h"
#include "ModeloRegistros.h"
#include "NFuncoesADO.h"
#include "Parametros.h"
#include "RegrasAtendimento.h"
#include "Transacao.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace RegrasAgenda {

namespace {

// The moment as quoted ISO date-time text, the form every comparison with the agenda's dates uses
// here.
QString momento(const QDateTime &m)
{
    return TextoSQL(DataHoraISO(m));
}

} // namespace

QDateTime LeDataHora(const QVariant &v)
{
    // Null gives an invalid moment; a value Qt cannot convert is parsed from the first 19
    // characters of its text, so text with trailing fractions or a zone still reads if it starts
    // in the "yyyy-MM-dd HH:mm:ss" form.
    if (v.isNull())
        return {};
    QDateTime d = v.toDateTime();
    if (!d.isValid())
        d = QDateTime::fromString(v.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return d;
}

QDateTime SemSegundos(const QDateTime &m)
{
    // Seconds and milliseconds are dropped: 10:15:42 becomes 10:15:00.
    return m.isValid() ? QDateTime(m.date(), QTime(m.time().hour(), m.time().minute(), 0)) : m;
}

std::optional<qint64> LeCodigo(const QVariant &v)
{
    const auto n = RegrasAtendimento::LeCodigo(v);
    // Unlike RegrasAtendimento::LeCodigo, a 0 reads as none here; a negative code still passes.
    return n && *n != 0 ? n : std::nullopt;
}

QString OrigemLista()
{
    // The derived table keeps the name AgendaMedica, so conditions written over its columns work
    // unchanged. The left joins keep an appointment whose doctor or patient is missing, with null
    // names. StatusTexto maps any status other than C or R, null included, to Pendente, as
    // TextoStatus does.
    return QStringLiteral(
        "(select A.AgMedCod, A.AgMedTipoAtendimento, A.AgMedDataInicio, A.AgMedDataFim, A.AgMedStatus, "
        "A.AgMedMedico, A.AgMedPaciente, A.AgMedObservacao, A.NroConsulta, A.NroExame, "
        "case A.AgMedStatus when 'C' then 'Confirmado' when 'R' then 'Realizado' else 'Pendente' end as StatusTexto, "
        "coalesce(nullif(M.ForNomeFantasia, ''), M.ForNome) as Medico, P.CliNome as Paciente, "
        "P.CliFone, P.CliRecFone, P.CliCelular from AgendaMedica A "
        "left join Fornecedores M on M.ForCod = A.AgMedMedico "
        "left join Clientes P on P.CliCodigo = A.AgMedPaciente where A.AgMedCod > 0) AgendaMedica");
}

QString RestricaoInicial()
{
    // A condition that is never true, so the list stays empty until the first filter.
    return QStringLiteral("(1 = 2)");
}

QString Restricao(const QString &condicao, const QList<qint64> &salvos)
{
    // Example: condition "AgMedMedico = 4" with saved codes 5 and 9 gives "((AgMedMedico = 4) or
    // (AgMedCod in (5, 9)))"; no condition and nothing saved give "((1 = 2))". The outer
    // parentheses let the caller append more with "and".
    QString c = condicao.isEmpty() ? RestricaoInicial() : QString(QLatin1Char('(') + condicao + QLatin1Char(')'));
    QStringList codigos;
    for (qint64 s : salvos)
        codigos << QString::number(s);
    if (!codigos.isEmpty())
        c += QStringLiteral(" or (AgMedCod in (%1))").arg(codigos.join(QStringLiteral(", ")));
    return QLatin1Char('(') + c + QLatin1Char(')');
}

QString CondicaoPaciente()
{
    // Legal persons are excluded, and a null situation counts as active.
    return QStringLiteral("CliPFPJ <> 'J' and coalesce(CliSituacao, 'A') in ('A', 'P')");
}

std::optional<int> MesmoPaciente(const QSqlDatabase &db, qint64 medico, qint64 proprio, qint64 paciente,
                                 const QString &tela)
{
    bool ok = false;
    // A null status counts as pending; the appointment itself and the negative codes are left out.
    // The count's text is trimmed and read as an integer.
    const int iguais = RetornaSql(QStringLiteral("select count(1) from AgendaMedica where AgMedMedico = %1 and "
                                                 "AgMedCod <> %2 and AgMedCod > 0 and AgMedPaciente = %3 and "
                                                 "coalesce(AgMedStatus, 'P') <> 'R'")
                                      .arg(QString::number(medico), QString::number(proprio), QString::number(paciente)),
                                  {.db = db, .tela = tela, .ok = &ok})
                           .trimmed()
                           .toInt();
    // A count is given only when the read reported success, so a failed read never looks like zero
    // matches.
    return ok ? std::optional<int>(iguais) : std::nullopt;
}

int ExamesAgendados(const QSqlDatabase &db, qint64 agendamento)
{
    ModeloRegistros::ConcluiLeituras(db);
    // The result text is read as an integer, so a failed or empty read gives 0.
    return RetornaSql(QStringLiteral("select count(*) from AgendaMedicaExames where AgMedCod = ")
                          + QString::number(agendamento),
                      db)
        .trimmed()
        .toInt();
}

bool ExcluiExames(const QSqlDatabase &db, qint64 agendamento, const QString &tela)
{
    return ExecutaSql(QStringLiteral("delete from AgendaMedicaExames where AgMedCod = ") + QString::number(agendamento),
                      {.db = db, .tela = tela});
}

QString DescricaoExames(const QSqlDatabase &db, qint64 agendamento)
{
    QStringList ex;
    ModeloRegistros::ConcluiLeituras(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select T.TEDescricao from AgendaMedicaExames E join TiposExames T on T.TECodigo = "
                             "E.TECodigo where E.AgMedCod = ? order by E.AgMedExSeq"));
    q.addBindValue(agendamento);
    // A failed statement gives an empty text, the same as an appointment with no exams. Each
    // description, the last included, is followed by "; ".
    if (q.exec())
        while (q.next())
            ex << q.value(0).toString().trimmed() + QStringLiteral("; ");
    return ex.join(QString());
}

bool MudaStatus(const QSqlDatabase &db, qint64 agendamento, const QString &status, int usuario,
                const QDateTime &momento, const QString &tela)
{
    ModeloRegistros::ConcluiLeituras(db);
    // Status, user and moment are written in one statement; the result is ExecutaSql's success.
    return ExecutaSql(QStringLiteral("update AgendaMedica set AgMedStatus = %1, Dt_Update = %2, Usu_Update = %3 "
                                     "where AgMedCod = %4")
                          .arg(TextoSQL(status), TextoSQL(DataHoraISO(momento)), QString::number(usuario),
                               QString::number(agendamento)),
                      {.db = db, .tela = tela});
}

QString TextoStatus(const QString &status)
{
    // Case and surrounding blanks are ignored; any other text, empty included, reads as Pendente.
    const QString s = status.trimmed().toUpper();
    if (s == QLatin1String("C"))
        return QStringLiteral("Confirmado");
    if (s == QLatin1String("R"))
        return QStringLiteral("Realizado");
    return QStringLiteral("Pendente");
}

QDateTime FimProposto(const QDateTime &inicio, int minutos)
{
    // An invalid start gives an invalid end, so no end is proposed without a start.
    if (!inicio.isValid())
        return {};
    return SemSegundos(inicio).addSecs(qint64(qMax(0, minutos)) * 60);
}

QString CondicaoListagem(const QSqlDatabase &, const Filtro &f, const QDateTime &agora)
{
    // Three windows are joined by or: all of tomorrow, from 00:00:00 to 23:59:59, for status P
    // only; anything not done that starts at or before 'agora'; and the filter's period. The
    // period's start is cut to its minute and its end widened to that minute's last second, so
    // 08:00:40 to 18:30:10 becomes 08:00:00 to 18:30:59.
    const QDate amanha = agora.date().addDays(1);
    QString c = QStringLiteral("((AgMedStatus = 'P' and AgMedDataInicio >= %1 and AgMedDataInicio <= %2) "
                               "or (coalesce(AgMedStatus, 'P') <> 'R' and AgMedDataInicio <= %3) "
                               "or (AgMedDataInicio >= %4 and AgMedDataInicio <= %5))")
                    .arg(momento(QDateTime(amanha, QTime(0, 0, 0))), momento(QDateTime(amanha, QTime(23, 59, 59))),
                         momento(agora), momento(SemSegundos(f.de)),
                         momento(QDateTime(f.ate.date(), QTime(f.ate.time().hour(), f.ate.time().minute(), 59))));
    // The doctor is appended with "and" after the parenthesised three-way or, so it restricts all
    // three windows.
    if (f.medico)
        c += QStringLiteral(" and (AgMedMedico = %1)").arg(QString::number(*f.medico));
    return c;
}

std::optional<int> Sobrepostos(const QSqlDatabase &db, qint64 medico, const QDateTime &inicio, const QDateTime &fim,
                               qint64 proprio, const QString &tela)
{
    // one second after the start, one second before the end (an appointment of no length
    // keeps its moment): meeting at a minute is not an overlap
    const QDateTime s = SemSegundos(inicio).addSecs(1);
    // Worked example: a new 10:00–10:30 is checked as 10:00:01–10:29:59. An existing 09:30–10:00
    // then meets none of the four tests and is not counted, while 10:15–10:45 is.
    QDateTime e = SemSegundos(fim);
    // An end that is not after the start (same minute, or earlier) collapses the period to the
    // single moment s.
    if (e > SemSegundos(inicio))
        e = e.addSecs(-1);
    else
        e = s;
    const QString S = momento(s), E = momento(e);
    // The four tests cover each way of meeting: the new start inside an existing appointment, the
    // new end inside it, an existing start inside the new period, and an existing end inside it.
    const QString sql =
        QStringLiteral("select count(*) from AgendaMedica where AgMedMedico = %1 and AgMedCod <> %2 and AgMedCod > 0 "
                       "and coalesce(AgMedStatus, 'P') <> 'R' and ("
                       "(%3 >= AgMedDataInicio and %3 <= AgMedDataFim) or (%4 >= AgMedDataInicio and %4 <= AgMedDataFim) "
                       "or (AgMedDataInicio >= %3 and AgMedDataInicio <= %4) "
                       "or (AgMedDataFim >= %3 and AgMedDataFim <= %4))")
            .arg(QString::number(medico), QString::number(proprio), S, E);
    bool ok = false;
    ModeloRegistros::ConcluiLeituras(db);
    const QString n = RetornaSql(sql, {.db = db, .tela = tela, .arquivo = QStringLiteral("AgendaMedica_Validacao.sql"),
                                       .ok = &ok});
    if (!ok)
        return std::nullopt;
    return n.trimmed().toInt();
}

Conversao Converte(const QSqlDatabase &db, qint64 agendamento, const QString &tipo, int usuario,
                   const QDateTime &agora, const QString &tela)
{
    // Each early return leaves r.ok false; when no message is set, the helper that ran the failed
    // statement has already reported it.
    Conversao r;
    const bool exame = tipo == QLatin1String("E");
    const QString link = exame ? QStringLiteral("NroExame") : QStringLiteral("NroConsulta");
    ModeloRegistros::ConcluiLeituras(db);
    // Both tables are serialised before any read, so the appointment's link and the highest
    // attendance number are read under the locks.
    Transacao unidade(db);
    if (!unidade.Iniciada() || !unidade.Serializa(QStringLiteral("AgendaMedica"))
        || !unidade.Serializa(QStringLiteral("Consultas")))
        return r;
    const TRetornaSQLCampos a = RetornaSqlCampos(
        QStringLiteral("select AgMedTipoAtendimento, AgMedMedico, AgMedPaciente, AgMedObservacao, NroConsulta, NroExame, "
                       "AgMedCod from AgendaMedica where AgMedCod = %1")
            .arg(QString::number(agendamento)),
        {.db = db, .tela = tela});
    if (!a.Ok())
        return r;
    // As the fields are read here, a[1] to a[7] follow the select's column order, so a[7] is
    // AgMedCod and an empty a[7] means no row was found.
    if (a[7].trimmed().isEmpty()) {
        r.mensagem = QStringLiteral("Agendamento não encontrado.");
        return r;
    }
    const qint64 consulta = a[5].trimmed().toLongLong(), exameLigado = a[6].trimmed().toLongLong();
    // An appointment linked to the other kind of attendance is refused before anything else is
    // checked.
    if (exame && consulta > 0) {
        r.mensagem = QStringLiteral("Este agendamento já está vinculado a uma Consulta.");
        return r;
    }
    if (!exame && exameLigado > 0) {
        r.mensagem = QStringLiteral("Este agendamento já está vinculado a um Exame.");
        return r;
    }
    const qint64 ligado = exame ? exameLigado : consulta;
    // An existing link wins over the type check: the attendance it names is given back with criada
    // false, and nothing is written.
    if (ligado > 0) {
        r.ok = true;
        r.numero = ligado;
        return r;
    }
    if (a[1].trimmed() != tipo) {
        r.mensagem = exame ? QStringLiteral("Este agendamento não é de Exame.")
                           : QStringLiteral("Este agendamento não é de Consulta.");
        return r;
    }
    const qint64 paciente = a[3].trimmed().toLongLong();
    if (paciente <= 0) {
        r.mensagem = QStringLiteral("Informe o Paciente do agendamento antes de gerar o atendimento.");
        return r;
    }
    const qint64 medico = a[2].trimmed().toLongLong();
    bool ok = false;
    // The new number is the highest ConsNumero plus 1 (1 for an empty table), read inside the unit
    // after the lock.
    const qint64 numero =
        RetornaSql(QStringLiteral("select coalesce(max(ConsNumero), 0) + 1 from Consultas"), {.db = db, .tela = tela, .ok = &ok})
            .trimmed()
            .toLongLong();
    if (!ok)
        return r;
    // The patient is read with the new number, so only attendances numbered below it count as the
    // last one. The company's charge form is the one valid at 'agora'.
    const auto p = RegrasAtendimento::LePaciente(db, paciente, tipo, numero, agora, tela);
    if (!p)
        return r;
    if (!p->existe) {
        r.mensagem = QStringLiteral("Paciente não cadastrado ou Inativo/Cancelado.");
        return r;
    }
    // Missing optional values are written as SQL null, not as empty text.
    auto valorOuNulo = [](const QString &v) { return v.isEmpty() ? QStringLiteral("null") : v; };
    // %3 is used twice, so the attendance's date and Dt_Insert are both 'agora'. The charge form
    // is stored only for an exam attendance.
    const QString insere =
        QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData, ConsMedico, ConsPaciente, ConsPacienteNasc, "
                       "ConsPacienteEmpresa, ConsPacienteEmpresaMatricula, ConsPacienteUltConsulta, ConsDescricao, "
                       "ConsFormaCobranca, Usu_Insert, Dt_Insert) values (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, "
                       "%12, %3)")
            .arg(QString::number(numero), TextoSQL(tipo), momento(agora),
                 medico > 0 ? QString::number(medico) : QStringLiteral("null"), QString::number(paciente),
                 valorOuNulo(p->nascimento.isValid() ? momento(p->nascimento) : QString()),
                 valorOuNulo(p->empresa ? QString::number(*p->empresa) : QString()), TextoSQL(p->matricula),
                 valorOuNulo(p->ultimoAtendimento.isValid() ? momento(p->ultimoAtendimento) : QString()),
                 TextoSQL(a[4]),
                 exame && !p->formaCobranca.isEmpty() ? TextoSQL(p->formaCobranca) : QStringLiteral("null"),
                 QString::number(usuario));
    if (!ExecutaSql(insere, {.db = db, .tela = tela,
                             .arquivo = exame ? QStringLiteral("SQL_AgendaMedica_InsereExame.sql")
                                              : QStringLiteral("SQL_AgendaMedica_InsereConsulta.sql")}))
        return r;
    // The booked exam types are read in booked order and priced by LancaExames with the patient's
    // company (-1 for none) and the appointment's doctor.
    if (exame) {
        QList<int> tipos;
        QSqlQuery q(db);
        const QString sql = QStringLiteral("select TECodigo from AgendaMedicaExames where AgMedCod = %1 "
                                           "order by AgMedExSeq")
                                .arg(QString::number(agendamento));
        if (!q.exec(sql)) {
            const QSqlError erro = q.lastError();
            q = QSqlQuery();
            TrataFalhaSql(db, sql, erro, tela, true, true);
            return r;
        }
        while (q.next())
            tipos << q.value(0).toInt();
        q = QSqlQuery();
        if (!RegrasAtendimento::LancaExames(db, RegrasAtendimento::Origem::Exames, numero, medico,
                                            p->empresa.value_or(-1), agora, tipos, tela))
            return r;
    }
    // In the set clause, AgMedStatusAnterior takes the status held before this update;
    // RegrasAtendimento::DevolveAgenda restores it when the link is undone.
    if (!ExecutaSql(QStringLiteral("update AgendaMedica set %1 = %2, AgMedStatusAnterior = AgMedStatus, "
                                   "AgMedStatus = 'R', Dt_Update = %3, Usu_Update = %4 where AgMedCod = %5")
                        .arg(link, QString::number(numero), momento(agora), QString::number(usuario),
                             QString::number(agendamento)),
                    {.db = db, .tela = tela}))
        return r;
    // The conversion is reported as created only after Confirma succeeds.
    if (!unidade.Confirma())
        return r;
    r.ok = true;
    r.numero = numero;
    r.criada = true;
    return r;
}

} // namespace RegrasAgenda
