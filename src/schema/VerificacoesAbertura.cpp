/*
 * Holds the start-up checks that read Parametros directly: whether this is a test installation,
 * and whether the database version matches the executable. VerificaInstalacaoTeste compares the
 * program folder with the BancoDeDadosDeTestes flag, asks the user through message boxes and
 * leaves Sistema::ModoTeste set. VerificaVersao parses Parametros.UltimaVersao with VersaoDoBanco
 * and compares it with Sistema::NumeroVersao; it then either welcomes the user, records the newer
 * version or blocks. The online update is a callback held in a function-local static, so the
 * blocked question and the manual mode both reach whatever was installed through
 * AtualizacaoOnline.
 */
#include "VerificacoesAbertura.h"
#include "CargaInicial.h"
#include "Configuracoes.h"
#include "Dialeto.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "OperacoesEsquema.h"
#include "Senhas.h"
#include "Sistema.h"

namespace {

QString linhas(const QStringList &l) { return l.join(QuebraLinha()); }

// Every user gets the initial password again (each with its own salt).
void reiniciaSenhas(const QSqlDatabase &db)
{
    // RetornaSqlLista joins the codes with commas and the split drops empty pieces, so an empty
    // Usuarios table runs no update.
    const QStringList codigos = RetornaSqlLista(QStringLiteral("select CodUsuario from Usuarios"), QStringLiteral(","), db)
                                    .split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &c : codigos) {
        // GravaSenha is called once per user, so each row gets its own stored value. An empty
        // result stops the loop and leaves the remaining users unchanged.
        const QString senha = GravaSenha(SenhaInicialSuporte());
        if (senha.isEmpty())
            return;
        ExecutaSqlValores(QStringLiteral("update Usuarios set Senha = ? where CodUsuario = ?"), {senha, c.toInt()}, db);
    }
}

} // namespace

std::function<void(const QString &)> &AtualizacaoOnline()
{
    // Empty until some caller assigns it; the callers below test it before invoking it.
    static std::function<void(const QString &)> atualizacao;
    return atualizacao;
}

QString VerificaInstalacaoTeste(const QSqlDatabase &db)
{
    // The test is case-insensitive: a folder named "Sistema (testes)" counts as a test folder.
    const bool pastaTeste = Sistema::PastaSistema().toUpper().contains(QLatin1String("(TESTES)"));
    AlteraColuna(QStringLiteral("not"), QStringLiteral("Parametros"), QStringLiteral("BancoDeDadosDeTestes"),
                 QStringLiteral("add"), QStringLiteral("char(1)"), db);
    // A NULL flag reads as 'N', so only an explicit 'S' counts as marked.
    const bool marcado = RetornaSql(QStringLiteral("select COALESCE(BancoDeDadosDeTestes,'N') from Parametros"), db) == QLatin1String("S");

    if (pastaTeste && !marcado) {
        // Two confirmations are needed before the database is marked. Marking also points
        // DiretorioBackup at the Testes/DiretorioBackup setting and resets every password.
        if (MsgConfirma(QStringLiteral("Verificado que o sistema está sendo executado em um diretório de testes, deseja "
                                       "configurar esse banco de dados como BASE DE TESTES ?"))
            && MsgConfirma(QStringLiteral("Deseja realmente configurar esse banco de dados como BASE DE TESTES ?"))) {
            ExecutaSql(QStringLiteral("update Parametros set ") + QuebraLinha() + QStringLiteral("  DiretorioBackup = ")
                           + TextoSQL(Configuracoes::Valor(QStringLiteral("Testes/DiretorioBackup")))
                           + QStringLiteral(", ") + QuebraLinha() + QStringLiteral("  BancoDeDadosDeTestes = 'S' "),
                       db);
            reiniciaSenhas(db);
        } else if (MsgConfirma(QStringLiteral("Verificado que o sistema está sendo executado em um diretório de testes, "
                                              "mas você escolheu não marcar a base de dados como teste.")
                               + QuebraLinha()
                               + QStringLiteral("Deseja marcar somente o programa como teste para que o mesmo gere os "
                                                "arquivos do SQL ?"))) {
            // This is program-only test mode: the database stays unmarked, the caption gets no
            // suffix, and the re-read below is skipped.
            Sistema::ModoTeste = true;
            return QString();
        }
    } else if (!pastaTeste && marcado) {
        if (MsgConfirma(QStringLiteral("Verificado que o sistema não está sendo executado em um diretório de testes, mas "
                                       "está marcado como se estivesse, deseja remover a configuração de BASE DE TESTES ?")))
            ExecutaSql(QStringLiteral("update Parametros set BancoDeDadosDeTestes = 'N' "), db);
    }

    // Re-read after any update above, so the mode follows what the database now holds, including
    // when the user declined every question.
    Sistema::ModoTeste = RetornaSql(QStringLiteral("select BancoDeDadosDeTestes from Parametros"), db) == QLatin1String("S");
    if (!Sistema::ModoTeste)
        return QString();
    MsgAviso(linhas({QStringLiteral("ATENÇÃO"), QString(),
                     QStringLiteral("SISTEMA SENDO EXECUTADO EM BASE DE DADOS CONFIGURADA COMO TESTES.")}));
    return QStringLiteral(" - BASE DE DADOS PARA TESTES !!!");
}

qint64 VersaoDoBanco(const QString &texto)
{
    // Worked values: " 1234 " gives 1234, "" or only spaces give -2, and "ERRO" or "1.2" give -1.
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return -2;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? n : -1;
}

bool VerificaVersao(const QString &modo, const QSqlDatabase &db)
{
    // "Manual" (the menu button) belongs to the online update, which asks its own
    // questions; without it there is nothing to do.
    if (modo != QLatin1String("Abertura")) {
        // With no callback installed, the manual mode does nothing but still returns true.
        if (AtualizacaoOnline())
            AtualizacaoOnline()(modo);
        return true;
    }
    // Always read from the database: another workstation may have changed it since
    // the parameters were cached.
    const qint64 banco = VersaoDoBanco(RetornaSql(QStringLiteral("select UltimaVersao from parametros"), db));
    const qint64 executavel = Sistema::NumeroVersao();

    // -2 means UltimaVersao is empty, so the welcome is shown and this call records no version.
    if (banco == -2) {
        MsgAviso(linhas({QStringLiteral("Parabéns por se tornar um cliente TALMERO."), QString(),
                         QStringLiteral("Seja bem vindo ao sistema ") + Sistema::NomeSistema() + QStringLiteral(" !"),
                         QString(), QStringLiteral("Este é o seu primeiro acesso. Algumas informações já"),
                         QStringLiteral("foram inseridas para que você possa iniciar o uso."), QString(),
                         QStringLiteral("Faça login usando:"), QStringLiteral("Usuário: ADM"),
                         QStringLiteral("Senha  : ") + SenhaInicialSuporte(), QString(),
                         QStringLiteral("Caso o sistema feche para concluir a instalação, abra-o novamente."), QString(),
                         QStringLiteral("Tenha um bom trabalho e conte conosco !")}));
        return true;
    }
    // The database was opened by a newer executable. The answer only decides whether the update
    // callback runs; either way FalhaAbertura is set and false ends the start-up.
    if (banco > executavel) {
        const bool atualizar = MsgConfirma(linhas(
            {QStringLiteral("Já existe uma nova versão do sistema e o uso desta versão está bloqueado !"), QString(),
             QStringLiteral("Versão atual na rede        : ") + Sistema::FormataNumeroVersao(banco),
             QStringLiteral("Versão desde executável : ") + Sistema::VersaoExibida(), QString(),
             QStringLiteral("Deseja atualizar sua versão agora ?"), QString(),
             QStringLiteral("Sim : Atualiza o sistema agora via internet."), QStringLiteral("Não : Sistema será fechado.")}));
        if (atualizar && AtualizacaoOnline())
            AtualizacaoOnline()(modo);
        Sistema::FalhaAbertura = true;
        return false;
    }
    // An older version, or an unreadable one (-1 is below any positive executable number), is
    // overwritten with this executable's number. ProximaAtualizacao is set 45 days after the
    // dialect's current-time expression.
    if (banco < executavel) {
        ExecutaSql(linhas({QStringLiteral("update Parametros set "),
                           QStringLiteral("  UltimaVersao       = '%1', ").arg(executavel),
                           QStringLiteral("  ProximaAtualizacao = ")
                               + Dialeto::Para(db).SomaData(Dialeto::Unidade::Dia, Dialeto::Para(db).Agora(),
                                                            QStringLiteral("45"))}),
                   db);
        MsgAviso(linhas({QStringLiteral("Essa é uma nova versão do sistema."), QString(),
                         QStringLiteral("Foram feitas algumas correções, melhorias e adições de novas funcionalidades."),
                         QStringLiteral("O uso da versão anterior pode comprometer as informações armazenadas no banco de dados."),
                         QString(),
                         QStringLiteral("Por favor, avise a todos os usuários para fecharem o sistema e abrirem novamente.")}));
    }
    // Equal versions pass silently.
    return true;
}
