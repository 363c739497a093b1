#pragma once
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

// The parameter rows and the exam types, read once at start-up (and again whenever a
// screen changes them) and kept for the life of the process. Reports read their
// title and margins from here, the attendance screens look exam types up here.
class Parametros
{
public:
    // "Select * from Parametros" and the ParametrosVestalia row (without its picture);
    // sets Sessao::AbreCaixasSelecaoAut. Errors are ignored: what could not be read
    // is empty. False when either read failed.
    static bool CarregaParametros(const QSqlDatabase &db = QSqlDatabase::database());
    // "Select * from TiposExames". False when the read failed (the list is then empty).
    static bool CarregaTiposExames(const QSqlDatabase &db = QSqlDatabase::database());

    // Any column of the cached rows (names in any case); invalid when absent.
    static QVariant Valor(const QString &coluna);
    static QVariant ValorVestalia(const QString &coluna);

    static QString UltimaVersao();
    static QDateTime UltimaAtualizacao();
    static QString TituloRelatorios();
    static QString DiretorioBackup();
    static int MargemSuperiorRelatorios();
    static int MargemEsquerdaRelatorios();
    static int MargemDireitaRelatorios();
    static int MargemInferiorRelatorios();
    static bool AbreCaixasSelecaoAut();
    static int QtdeHorasVerificacaoBackup();
    static QDateTime ProximaAtualizacao();

    static QString UltimaVersaoVestalia();
    static QDateTime UltimaAtualizacaoVestalia();
    static int TempoMedioAgendaMedica();
    static QDateTime DtUpdate_ImgFundoTela();

    // Every exam type (TECodigo, TEDescricao and the audit columns), by code.
    static const QList<QSqlRecord> &TiposExames();
    // The description of an exam type; empty when unknown.
    static QString DescricaoTipoExame(int codigo);

    // A date-time column as either engine returns it (timestamp or ISO text).
    static QDateTime DataHora(const QVariant &valor);

private:
    static QSqlRecord parametros;
    static QSqlRecord parametrosVestalia;
    static QList<QSqlRecord> tiposExames;
};
