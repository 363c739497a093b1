/*
 * Runs the online update check. It connects to the update server and compares the version the
 * server publishes with the running executable and the database's last version. Depending on the
 * result, it records the next check date, ends the program, or hands the new file to the pluggable
 * RecebeArquivo hook. Every server query goes through linhaServidor, and a FechaServidor guard
 * closes the server connection on every return. The file name and digest from the server are
 * checked before the transfer, and a counter bumped by ConfereArquivo tells a rejected file apart
 * from one that never arrived.
 */
#include "AtualizacaoSistema.h"
#include "Arquivos.h"
#include "Configuracoes.h"
#include "Dialeto.h"
#include "GanchosAcesso.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "Relogio.h"
#include "ServidorAtualizacao.h"
#include "Sessao.h"
#include "Sistema.h"
#include "TextosTelas.h"
#include "VerificacoesAbertura.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QVariantList>
#include <optional>

namespace AtualizacaoSistema {

namespace {

const QString Tela = QStringLiteral("Atualização do sistema");

QString linhas(const QStringList &l) { return l.join(QuebraLinha()); }

// The product code as the update server's queries send it: after a literal "0".
QString codigoConsulta() { return QStringLiteral("0") + Sistema::CodigoSistema(); }

// Closes "ServidorTalmero" whichever way the check ends.
struct FechaServidor
{
    ~FechaServidor() { DesconectaServidorAtualizacao(); }
};

// The first row of a query on the update server, values bound; an empty list for no
// row. A failure is written into the clinic's error log (the statement with its
// placeholders only) and told with the fixed message.
std::optional<QStringList> linhaServidor(const QString &sql, const QVariantList &valores, const QSqlDatabase &clinica)
{
    // The query runs on the update server, while a failure is logged in the clinic's database
    // 'clinica'.
    QSqlQuery q(ServidorTalmero());
    bool ok = q.prepare(sql);
    if (ok) {
        for (const QVariant &v : valores)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) {
        const QSqlError e = q.lastError();
        // The driver's own text is preferred; the generic QSqlError text is used only when the
        // database gave none.
        const QString texto = (e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText()).trimmed();
        RegistraErro(clinica, Sessao::SessaoCodUsuario, DataHoraISO(Relogio::Agora()), sql, texto, Tela);
        MsgErro(MensagemErroSql());
        return std::nullopt;
    }
    // No row gives an empty list rather than nullopt, so callers reading value(0) get an empty
    // string instead of failing.
    QStringList linha;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            linha << q.value(i).toString().trimmed();
    return linha;
}

void proximaVerificacao(int dias, const QSqlDatabase &db)
{
    const Dialeto &d = Dialeto::Para(db);
    // The date arithmetic comes from the Dialeto chosen for db, so the statement fits that
    // database; the column becomes now plus 'dias' days.
    ExecutaSql(QStringLiteral("UPDATE Parametros SET ProximaAtualizacao = ")
                   + d.SomaData(Dialeto::Unidade::Dia, d.Agora(), QString::number(dias)),
               {.db = db, .tela = Tela});
}

void encerra()
{
    // The opening is marked as failed before ending; the plugged exit is used when present,
    // otherwise the event loop is left with code 0.
    Sistema::FalhaAbertura = true;
    if (EncerraAplicacao())
        EncerraAplicacao()();
    else
        QCoreApplication::exit(0);
}

void splash(const QString &texto)
{
    if (TextoSplash())
        TextoSplash()(texto);
}

// A name the update server gives for the file must stay a plain name inside the
// local folder.
bool nomeSimples(const QString &nome)
{
    // Rejecting ".", "..", both separators and NUL keeps pastaLocal + nome inside the local
    // folder.
    return !nome.isEmpty() && nome != QLatin1String(".") && nome != QLatin1String("..")
           && !nome.contains(QLatin1Char('/')) && !nome.contains(QLatin1Char('\\')) && !nome.contains(QChar(0));
}

bool digestValido(const QString &sha256)
{
    // A SHA-256 in hex is exactly 64 digits; the expression is compiled once.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
    return hex.match(sha256.trimmed()).hasMatch();
}

// Mismatched files told by ConfereArquivo (so a missing file can be told apart).
int conferenciasRecusadas = 0;

QString versaoWebTexto(qint64 web) { return QStringLiteral("Versão na web : ") + Sistema::FormataNumeroVersao(web); }
QString versaoAtualTexto() { return QStringLiteral("Versão atual: ") + Sistema::VersaoExibida(); }

} // namespace

Recepcao &RecebeArquivo()
{
    // Each hook is a function-local static, so what is assigned through the returned reference
    // lasts for the whole run; it stays empty until plugged in.
    static Recepcao r;
    return r;
}

std::function<void()> &EncerraAplicacao()
{
    static std::function<void()> f;
    return f;
}

std::function<void(const QString &)> &TextoSplash()
{
    static std::function<void(const QString &)> f;
    return f;
}

QString Sha256Arquivo(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash h(QCryptographicHash::Sha256);
    // addData reads the whole open file; a read failure gives an empty string, which never equals
    // a valid digest.
    if (!h.addData(&f))
        return QString();
    // toHex gives lower case, which is why ConfereArquivo lowers the expected digest.
    return QString::fromLatin1(h.result().toHex());
}

bool ConfereArquivo(const QString &arquivo, const QString &sha256)
{
    // Example: " AB12…" with blanks becomes "ab12…", comparable with Sha256Arquivo. An invalid
    // expected digest fails before the file is even read.
    const QString esperado = sha256.trimmed().toLower();
    if (digestValido(esperado) && Sha256Arquivo(arquivo) == esperado)
        return true;
    // Executa compares this counter before and after the transfer to see whether a check rejected
    // the file.
    ++conferenciasRecusadas;
    QFile::remove(arquivo);
    MsgErro(linhas({QStringLiteral("O arquivo recebido para a atualização não confere com o publicado pelo servidor "
                                   "de atualização e foi apagado sem ser aberto."),
                    QString(), QStringLiteral("Arquivo: ") + QFileInfo(arquivo).fileName(), QString(),
                    QStringLiteral("Tente novamente mais tarde. Se o problema persistir, chame um técnico.")}));
    return false;
}

bool AbreSeConferido(const QString &arquivo, const QString &sha256)
{
    // Short-circuit: ExecutaPrograma is reached only after the digest matched.
    return ConfereArquivo(arquivo, sha256) && ExecutaPrograma(arquivo);
}

QString PastaLocal()
{
    QString pasta = Configuracoes::Valor(QStringLiteral("Atualizacao/PastaLocal")).trimmed();
    if (pasta.isEmpty())
        pasta = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/atualizacao");
    else if (QDir::isRelativePath(pasta))
        pasta = Sistema::PastaSistema() + pasta;
    pasta = QDir::cleanPath(pasta);
    // cleanPath drops a trailing slash, so one is added back for ArquivoLocal's plain
    // concatenation.
    return pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/');
}

Resultado Executa(const QString &modo, const QSqlDatabase &db)
{
    // Any mode other than "Manual" skips the right check and both confirmations.
    const bool manual = modo == QLatin1String("Manual");
    if (manual) {
        if (!GanchosAcesso::Permite(TextosTelas::AtualizarSistema, QStringLiteral("V")))
            return Resultado::SemDireito;
        if (!MsgConfirma(QStringLiteral("Deseja realmente verificar se já existe uma nova versão disponível ?")))
            return Resultado::Desistiu;
    }

    EventosAtualizacao eventos;
    eventos.progresso = TextoSplash();
    if (!ConectaServidorAtualizacao(eventos)) {
        MsgErro(linhas({QStringLiteral("Não foi possível conectar ao servidor de atualização do sistema."),
                        QStringLiteral("Verifique sua conexão com a internet e tente novamente mais tarde."),
                        QStringLiteral("   Se o problema persistir, chame um técnico.")}));
        return Resultado::ServidorInacessivel;
    }
    // From here on, every return closes the server connection through the guard's destructor.
    FechaServidor fecha;

    const auto web = linhaServidor(QStringLiteral("SELECT COALESCE(SisVersao,'0') FROM Sistemas WHERE SisCod = ?"),
                                   {codigoConsulta()}, db);
    if (!web)
        return Resultado::FalhaConsulta;
    // Example: no Sistemas row gives "" and versaoWeb 0, so the executable counts as current.
    const QString textoWeb = web->value(0);
    const qint64 versaoWeb = textoWeb.toLongLong();
    const qint64 executavel = Sistema::NumeroVersao();

    // Example: executable 510, web 500. With the database at 520 the program warns and ends; with
    // it at 500 the next check is set for 45 days ahead.
    if (executavel >= versaoWeb) {
        const qint64 banco = VersaoDoBanco(RetornaSql(QStringLiteral("select UltimaVersao from parametros"), db));
        if (executavel < banco) {
            const QString fabricante = (Configuracoes::Valor(QStringLiteral("Contato/Fabricante")).trimmed()
                                        + QLatin1Char(' ')
                                        + Configuracoes::Valor(QStringLiteral("Contato/Telefone1")).trimmed())
                                           .trimmed();
            MsgAviso(linhas({QStringLiteral("Não foi possivel atualizar seu sistema."), QString(),
                             QStringLiteral("Versão na rede: ") + Sistema::FormataNumeroVersao(banco),
                             versaoAtualTexto(), versaoWebTexto(versaoWeb), QString(),
                             QStringLiteral("Entre em contato com a ") + fabricante}));
            encerra();
            return Resultado::NaoAtualizavel;
        }
        proximaVerificacao(45, db);
        MsgAviso(linhas({QStringLiteral("Esta já é a versão mais atual do sistema."), QString(), versaoAtualTexto(),
                         versaoWebTexto(versaoWeb), QString(),
                         QStringLiteral("Verifique regularmente e mantenha-se atualizado.")}));
        return Resultado::JaAtualizada;
    }

    // In "Abertura" the update goes ahead without asking.
    if (manual
        && !MsgConfirma(linhas({QStringLiteral("Já existe uma nova versão do sistema."), QString(),
                                QStringLiteral("Deseja atualizar agora ?"), QString(), versaoAtualTexto(),
                                versaoWebTexto(versaoWeb)}))) {
        MsgAviso(QStringLiteral("Próxima verificação em 45 dias."));
        proximaVerificacao(45, db);
        return Resultado::Adiada;
    }

    const auto pasta = linhaServidor(QStringLiteral("SELECT SisCaminhoFTP FROM Sistemas WHERE SisCod = ?"),
                                     {codigoConsulta()}, db);
    if (!pasta)
        return Resultado::FalhaConsulta;
    const auto arquivo = linhaServidor(
        QStringLiteral("SELECT SisExeNome, SisExeSha256 FROM SistemasVersoes WHERE SisCod = ? and SisVersao = ?"),
        {codigoConsulta(), textoWeb}, db);
    if (!arquivo)
        return Resultado::FalhaConsulta;
    // The server is closed before the possibly long transfer; the guard's later close then finds
    // it already closed.
    DesconectaServidorAtualizacao();

    PedidoRecepcao pedido;
    pedido.pastaFtp = pasta->value(0);
    pedido.nomeArquivo = arquivo->value(0);
    pedido.sha256 = arquivo->value(1).toLower();
    pedido.pastaLocal = PastaLocal();
    pedido.modo = modo;
    pedido.db = db;
    // A version without its folder, its file or the digest that lets the file be
    // checked cannot be installed.
    if (pedido.pastaFtp.isEmpty() || !nomeSimples(pedido.nomeArquivo) || !digestValido(pedido.sha256)
        || !RecebeArquivo()) {
        // Retries the next day. This path is also taken when no receiver has been plugged in.
        proximaVerificacao(1, db);
        MsgAviso(QStringLiteral("Sem informações para atualização."));
        encerra();
        return Resultado::SemInformacoes;
    }

    splash(QStringLiteral("Atualizando sistema, aguarde..."));
    QDir().mkpath(pedido.pastaLocal);
    // a file left by an earlier run must not pass for this one
    const QString local = pedido.ArquivoLocal();
    QFile::remove(local);
    // A rejection inside the transfer, through the screen's check calling ConfereArquivo, shows up
    // as a change in this counter.
    const int recusadasAntes = conferenciasRecusadas;
    const bool recebido = RecebeArquivo()(pedido);
    Resultado r = Resultado::NaoRecebida;
    // Order matters: a rejection counted during the transfer wins. Otherwise a file still present
    // is checked again here, and no file at all means NaoRecebida.
    if (conferenciasRecusadas != recusadasAntes)
        r = Resultado::NaoConferida;
    else if (QFileInfo::exists(local))
        // The transfer opens the file only when it matched; a file left behind that
        // does not match is deleted here and told.
        r = !ConfereArquivo(local, pedido.sha256) ? Resultado::NaoConferida
            : recebido                            ? Resultado::Recebida
                                                  : Resultado::NaoRecebida;
    // Every outcome past the transfer ends the application.
    encerra();
    return r;
}

void Instala()
{
    // The Resultado is dropped and the default database is used.
    AtualizacaoOnline() = [](const QString &modo) { Executa(modo); };
}

} // namespace AtualizacaoSistema
