/*
 * Runs backup and restore end to end against whichever engine BancoTeste reports, SQLite or
 * PostgreSQL. init builds a fresh database with three tables, seeded blobs and a support session,
 * and registers a chooser that answers the screen's folder, file and database questions from the
 * three escolha fields. Each test backs up through TFormBackUp or ProcessaBackup::Executa,
 * restores into a target from alvoNovo, and compares the two databases with tabelas and conteudo.
 * cleanup deletes every top-level widget, removes the target connections, drops the PostgreSQL
 * databases created, and releases the fixtures. The FTP tests run a local test server, and one
 * suspends its process mid-upload to check the confirmation limit.
 */
#include "BancoTeste.h"
#include "ConectaBanco.h"
#include "CopiaBanco.h"
#include "DefinicoesTabelas.h"
#include "Embaralha.h"
#include "EnvioBackup.h"
#include "ParametrosFtp.h"
#include "RegrasFtp.h"
#include "ServidorFtpTeste.h"
#include "Dialeto.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "NomesBackup.h"
#include "Parametros.h"
#include "ProcessaBackup.h"
#include "SessaoTeste.h"
#include "TFormBackUp.h"
#include "Telas.h"
#include "VerificaBackup.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <algorithm>
#include <csignal>
#include <QElapsedTimer>

// Backup and restore on both engines: what a backup restored into a new database gives
// back (every row of every table, pictures and files to the byte), damaged containers
// refused with nothing left behind, the file names, the support user's choices, the
// password kept off the command lines, and the periodic check opening the screen.
const QString SucessoBackup
    = QStringLiteral("Backup realizado com sucesso, agora é possível enviá-lo para nosso compartimento na Nuvem.");

// Fixture rebuilt for every test function: init recreates each unique_ptr member and cleanup
// resets them, so no database, screen or message script carries over from one test to the next.
class TstBackup : public QObject
{
    Q_OBJECT
private:
    // The database under test on the default connection; db() returns its handle, and every helper
    // and every ProcessaBackup call in this file goes through it.
    std::unique_ptr<BancoTeste> banco;
    // Scripted message handler: the paired comments in the tests show each Responde queuing the
    // answer to the next question in order, and Textos and Quantos report what was shown.
    std::unique_ptr<MensageiroRoteiro> msg;
    // The logged-in user; init enters the support user, which is what lets the screen offer the
    // database list and the restore button.
    std::unique_ptr<SessaoTeste> sessao;
    // Holds the backup folder, restored SQLite files and the tool's config file; it is reset last
    // in cleanup, after the connections to files inside it are gone.
    std::unique_ptr<QTemporaryDir> pasta;
    // SQLite targets need no entry here, because they live inside pasta and go with it.
    QStringList bancosCriados;   // PostgreSQL databases a test restored into
    // Answers the registered chooser returns for the alternative folder, the backup file and the
    // new database; init clears all three so a test only gets the answers it set.
    QString escolhaPasta, escolhaArquivo, escolhaBanco;
    QSqlDatabase db() { return banco->db; }
    // Decided from BancoTeste rather than from an open connection, so helpers such as alvoNovo can
    // choose a target before anything exists.
    bool postgres() const { return BancoTeste::MotorEmTeste() == Motor::PostgreSQL; }

    // Stored as DiretorioBackup by init but never created there, which is why
    // somenteSuporteEscolheBanco accepts the folder not existing after a refused backup.
    QString pastaBackup() const { return pasta->filePath(QStringLiteral("bkp")); }
    // A new target: a file of the temporary folder, or a database of the cluster.
    QString alvoNovo();
    bool alvoExiste(const QString &alvo);
    QSqlDatabase abreAlvo(const QString &alvo);
    static QStringList tabelas(const QSqlDatabase &d);
    // Every row as text, sorted; blobs in hex. 'fora': a column left out.
    static QStringList conteudo(const QSqlDatabase &d, const QString &tabela, const QString &fora = QString());
    static QByteArray bytes(int n, quint32 semente);
    ProcessaBackup::Pedido pedido(bool comDataHora, const QDateTime &momento);
    // The test server as the support FTP server, its backup folder "/BkpClientes".
    bool gravaServidorFtp(const ServidorFtpTeste &servidor)
    {
        // Connection details are copied from the running test server so the upload reaches its
        // port and its user.
        ConexaoFtp c;
        c.servidor = servidor.Endereco();
        c.porta = servidor.Porta();
        c.usuario = servidor.Usuario();
        c.senha = servidor.Senha();
        // The && skips the folder update when the connection was not saved; the path goes through
        // Embaralha with true, the same form envioNuvem reads back with false.
        return GravaConexaoFtp(c, db())
            && ExecutaSqlValores(QStringLiteral("update Parametros set EmpresaFtpCaminhoPastaBkp = ?"),
                                 {Embaralha(QStringLiteral("/BkpClientes"), true)}, db());
    }
    QStringList arquivosDe(const QString &p) const
    {
        // Names only, sorted by name, hidden entries included, so any leftover temporary or dot
        // file makes the listing comparisons fail.
        return QDir(p).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

private slots:
    void init();
    void cleanup();
    void backupERestauracaoPelaTela();
    void danificado_data();
    void danificado();
    void alvoExistenteRecusado();
    void restauraPelaFerramenta();
    void nomesComESemDataHora_data();
    void nomesComESemDataHora();
    void somenteSuporteEscolheBanco();
    void senhaForaDaLinhaDeComando();
    void verificacaoAbreTela();
    void envioNuvem();
    void envioNuvemSemServidor();
    void envioSemConfirmacao();
};

// Deterministic payload: the first 256 bytes are 0 to 255 in order and the rest come from a
// generator seeded with semente, so the same n and seed always give the same array; bytes(140000,
// 102) rebuilds the second attachment written by init.
QByteArray TstBackup::bytes(int n, quint32 semente)
{
    QRandomGenerator g(semente);
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<char>(i < 256 ? i : g.bounded(256));   // every byte value, NUL first
    return b;
}

void TstBackup::init()
{
    // Using the default connection name means QSqlQuery and QSqlDatabase calls given no connection
    // name reach this database.
    banco = std::make_unique<BancoTeste>(QLatin1String(QSqlDatabase::defaultConnection));
    QVERIFY(banco->Valido());
    pasta = std::make_unique<QTemporaryDir>();
    QVERIFY(GaranteLogErroSistema(db()));
    for (const char *t : {"Parametros", "Clientes", "ConsultasAnexos"})
        QVERIFY(CriaTabelaDefinida(QLatin1String(t), db()));
    // A QtdeHorasVerificacaoBackup of 0 keeps the periodic check from ever being due
    // (BackupDevido(0, ...) is false); verificacaoAbreTela raises it to 12.
    QVERIFY(ExecutaSqlValores(QStringLiteral("insert into Parametros (ParamSeq, DiretorioBackup, QtdeHorasVerificacaoBackup) values (1, ?, 0)"),
                              {pastaBackup()}, db()));
    // Photos of 4000 + i*977 bytes: 4977, 5954 and 6931 for the three clients, with Ç and Ã in
    // every name to carry non-ASCII text through the copy.
    for (int i = 1; i <= 3; ++i)
        QVERIFY(ExecutaSqlValores(QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome, CliFoto) values (?, 'F', ?, ?)"),
                                  {i, QStringLiteral("PACIENTE %1 ÇÃO").arg(i), bytes(4000 + i * 977, i)}, db()));
    // Two attachments of the same consultation, 70000 and 140000 bytes, seeded 101 and 102.
    for (int i = 1; i <= 2; ++i)
        QVERIFY(ExecutaSqlValores(QStringLiteral("insert into ConsultasAnexos (ConsNumero, ConsAnSeq, ConsAnArquivoNome, ConsAnArquivo) "
                                                 "values (10, ?, ?, ?)"),
                                  {i, QStringLiteral("resultado%1.pdf").arg(i), bytes(70000 * i, 100 + i)}, db()));
    sessao = std::make_unique<SessaoTeste>();
    // Support user by default; somenteSuporteEscolheBanco logs in as a different user to see the
    // limited screen.
    sessao->Entra(0, -1, QStringLiteral("ADM"), QStringLiteral("SUPORTE"));
    msg = std::make_unique<MensageiroRoteiro>();
    escolhaPasta.clear();
    escolhaArquivo.clear();
    escolhaBanco.clear();
    // The screen calls this chooser instead of opening dialogs; it captures this, so cleanup must
    // unregister it before the fixture goes.
    TFormBackUp::DefineEscolhas([this](TFormBackUp::Escolha e, const QString &) {
        switch (e) {
        case TFormBackUp::Escolha::PastaAlternativa: return escolhaPasta;
        case TFormBackUp::Escolha::ArquivoBackup: return escolhaArquivo;
        case TFormBackUp::Escolha::BancoNovo: return escolhaBanco;
        }
        // Not reached for the three listed choices; it keeps the lambda returning a QString on
        // every path.
        return QString();
    });
    // Forgets previously recorded external commands so senhaForaDaLinhaDeComando counts only the
    // pg_dump and pg_restore of its own run.
    CopiaBanco::EsqueceComandos();
}

void TstBackup::cleanup()
{
    // The screens the tests create with new have no parent, so they are top-level; deleting them
    // here frees them and closes any left open.
    for (QWidget *w : QApplication::topLevelWidgets())
        delete w;
    // Unregisters the chooser that captured this before the test object's state is released.
    TFormBackUp::DefineEscolhas({});
    // Target connections are removed before their databases are dropped and before the temporary
    // folder with SQLite targets is deleted.
    for (const QString &c : QSqlDatabase::connectionNames())
        if (c.startsWith(QStringLiteral("alvo_")))
            QSqlDatabase::removeDatabase(c);
    for (const QString &b : bancosCriados) {
        QSqlQuery q(db());
        // WITH (FORCE) ends sessions still attached; IF EXISTS covers targets that a test expected
        // never to be created.
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(b));
    }
    bancosCriados.clear();
    // Released in reverse order of creation, with banco before pasta.
    msg.reset();
    sessao.reset();
    banco.reset();
    pasta.reset();
}

// SQLite always gets the same file in a subfolder of the temporary directory, and the caller must
// create that folder. PostgreSQL gets a unique name that is recorded for cleanup before anything
// creates it, so even a restore that half succeeded is dropped.
QString TstBackup::alvoNovo()
{
    if (!postgres())
        return pasta->filePath(QStringLiteral("restaurado/Quorvix.db"));
    // Lowercased because restore refuses names outside its lowercase rule, as
    // alvoExistenteRecusado shows.
    const QString nome = BancoTeste::NomeUnico(QStringLiteral("qvx_rest_")).toLower();
    bancosCriados << nome;
    return nome;
}

bool TstBackup::alvoExiste(const QString &alvo)
{
    if (!postgres())
        return QFileInfo::exists(alvo);
    // TextoSQL turns the name into an SQL literal; a count above 0 means the database exists.
    return RetornaSql(QStringLiteral("select count(*) from pg_database where datname = %1").arg(TextoSQL(alvo)), db()).toInt() > 0;
}

QSqlDatabase TstBackup::abreAlvo(const QString &alvo)
{
    // The connection name is built from the last path part: the file name for SQLite, the whole
    // database name for PostgreSQL.
    const QString nome = QStringLiteral("alvo_") + QFileInfo(alvo).fileName();
    // The clone keeps the driver, host, user and password of the test connection; only the
    // database name changes.
    QSqlDatabase d = QSqlDatabase::cloneDatabase(db(), nome);
    d.setDatabaseName(alvo);
    d.open();
    return d;
}

QStringList TstBackup::tabelas(const QSqlDatabase &d)
{
    // Table names are lowercased and ordered on both engines, so two lists compare equal only when
    // they hold the same tables.
    const QString sql = Dialeto::Para(d).MotorBanco() == Motor::PostgreSQL
        ? QStringLiteral("select lower(table_name) from information_schema.tables where table_schema = 'public' order by 1")
        : QStringLiteral("select lower(name) from sqlite_schema where type = 'table' order by 1");
    QStringList r;
    QSqlQuery q(d);
    q.exec(sql);
    while (q.next())
        r << q.value(0).toString();
    return r;
}

// Each row becomes lowercase 'column=value' fields joined by '|', with NULL as <null> and byte
// arrays in hex; sorting the rows makes the comparison independent of the order the engine returns
// them in. A failing select gives a single '<erro>' line carrying the driver's message.
QStringList TstBackup::conteudo(const QSqlDatabase &d, const QString &tabela, const QString &fora)
{
    QStringList linhas;
    QSqlQuery q(d);
    if (!q.exec(QStringLiteral("select * from ") + tabela))
        return {QStringLiteral("<erro> ") + q.lastError().text()};
    while (q.next()) {
        QStringList campos;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i) {
            // With the default empty fora no column name matches, so nothing is skipped.
            if (r.fieldName(i).compare(fora, Qt::CaseInsensitive) == 0)
                continue;
            const QVariant v = q.value(i);
            campos << r.fieldName(i).toLower() + QLatin1Char('=')
                          + (v.isNull() ? QStringLiteral("<null>")
                             : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                   : v.toString());
        }
        linhas << campos.join(QLatin1Char('|'));
    }
    linhas.sort();
    return linhas;
}

// Backup request for the test database into the backup folder; ComBarra adds the trailing
// separator, and NomeBanco gets true for SQLite.
ProcessaBackup::Pedido TstBackup::pedido(bool comDataHora, const QDateTime &momento)
{
    ProcessaBackup::Pedido p;
    p.db = db();
    p.pasta = NomesBackup::ComBarra(pastaBackup());
    p.nomeBanco = NomesBackup::NomeBanco(db().databaseName(), !postgres());
    p.comDataHora = comDataHora;
    p.momento = momento;
    return p;
}

void TstBackup::backupERestauracaoPelaTela()
{
    // Full round trip through the screen as the support user: backup with an alternative copy,
    // then restore into a new database.
    auto *f = new TFormBackUp;
    QVERIFY(f->PainelServidor()->isVisibleTo(f));   // the engine's tools are on this machine
    QVERIFY(f->BotaoRestaurar()->isVisibleTo(f));
    QVERIFY(f->ListaBancos()->isEnabled());
    QCOMPARE(f->ListaBancos()->currentText(), db().databaseName());
    QVERIFY(f->CaixaArquivo()->text().endsWith(QStringLiteral(".qvx")));
    QVERIFY(f->RotuloUltimoBkp()->text().isEmpty());
    escolhaPasta = pasta->filePath(QStringLiteral("pendrive"));
    QVERIFY(QDir().mkpath(escolhaPasta));
    msg->Responde(true);   // "A execução desta operação poderá levar alguns minutos..."
    msg->Responde(true);   // "Deseja realizar uma cópia em local alternativo ?"
    f->ProcessarBackup();
    // On failure the recorded messages are printed to explain why.
    QVERIFY2(f->RotuloStatus()->text() == SucessoBackup, qPrintable(msg->Textos().join('\n')));
    // The progress bar is back at 0 once the backup is done.
    QCOMPARE(f->Progresso()->value(), 0);
    const QString container = f->UltimoContainer();
    QVERIFY(QFile::exists(container));
    QCOMPARE(arquivosDe(pastaBackup()), QStringList{QFileInfo(container).fileName()});   // no .bak, no tmpZLib
    QCOMPARE(arquivosDe(escolhaPasta), QStringList{QFileInfo(container).fileName()});
    QVERIFY(!f->RotuloUltimoBkp()->text().isEmpty());
    // The backup writes its time into the live database.
    QVERIFY(!RetornaSql(QStringLiteral("select UltimoBkp from Parametros"), db()).isEmpty());

    // the way back, into a new database
    escolhaArquivo = container;
    escolhaBanco = alvoNovo();
    // A new SQLite file needs its folder to exist first.
    if (!postgres())
        QVERIFY(QDir().mkpath(QFileInfo(escolhaBanco).absolutePath()));
    // Clears the backup's messages so the next check reads only the restore's.
    msg->Limpa();
    msg->Responde(true);   // "... será restaurado no banco de dados novo ..."
    f->RestaurarBackup();
    QVERIFY2(f->RotuloStatus()->text().startsWith(QStringLiteral("Backup restaurado com sucesso")),
             qPrintable(msg->Textos().join('\n')));
    QSqlDatabase r = abreAlvo(escolhaBanco);
    QVERIFY(r.isOpen());
    // Checking that consultasanexos is in the list keeps an empty table list on both sides from
    // passing.
    const QStringList t = tabelas(db());
    QVERIFY(t.contains(QStringLiteral("consultasanexos")));
    QCOMPARE(tabelas(r), t);
    // the time of this backup is written after the copy was taken
    for (const QString &tabela : t)
        QCOMPARE(conteudo(r, tabela, QStringLiteral("UltimoBkp")), conteudo(db(), tabela, QStringLiteral("UltimoBkp")));
    // The copy was taken before UltimoBkp was ever written in this fresh database, so in the
    // restored copy it is still empty.
    QVERIFY(RetornaSql(QStringLiteral("select UltimoBkp from Parametros"), r).isEmpty());
    // the pictures and files, byte for byte
    QSqlQuery q(r);
    QVERIFY(q.exec(QStringLiteral("select ConsAnArquivo from ConsultasAnexos where ConsAnSeq = 2")) && q.next());
    // The second attachment: 70000 * 2 bytes from seed 100 + 2.
    QVERIFY(q.value(0).toByteArray() == bytes(140000, 102));
    // finish releases the result set before the connection closes.
    q.finish();
    r.close();
}

void TstBackup::danificado_data()
{
    // Three ways to damage a container: one bit flipped, the tail cut off, and the stored length
    // changed.
    QTest::addColumn<QString>("dano");
    QTest::newRow("um byte trocado") << "troca";
    QTest::newRow("cortado") << "corta";
    QTest::newRow("tamanho errado") << "tamanho";
}

void TstBackup::danificado()
{
    QFETCH(QString, dano);
    // A plain backup without date and time, straight through ProcessaBackup, to get a container
    // file to damage.
    const ProcessaBackup::Resultado feito = ProcessaBackup::Executa(pedido(false, QDateTime::currentDateTime()));
    QVERIFY2(feito.Ok(), qPrintable(feito.erro));
    QFile f(feito.container);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray b = f.readAll();
    // The container is read as: 8 leading bytes, a little-endian 64-bit name length at offset 8,
    // the name, another 64-bit value, then the data. With a name length of 20, inicio = 8 + 8 + 20
    // + 8 = 44.
    const qint64 nome = qFromLittleEndian<qint64>(b.constData() + 8);
    const qint64 inicio = 8 + 8 + nome + 8;
    if (dano == QLatin1String("troca"))
        b[inicio + (b.size() - inicio) / 2] = static_cast<char>(b[inicio + (b.size() - inicio) / 2] ^ 0x01);
    else if (dano == QLatin1String("corta"))
        b.chop(100);
    else
        qToLittleEndian<qint64>(qFromLittleEndian<qint64>(b.constData() + inicio - 8) - 4096, b.data() + inicio - 8);
    // The file is truncated before rewriting because the cut buffer is shorter; without resize the
    // old tail would stay on disk.
    f.resize(0);
    f.seek(0);
    f.write(b);
    f.close();

    const QString alvo = alvoNovo();
    const QString pastaAlvo = pasta->filePath(QStringLiteral("restaurado"));
    QVERIFY(QDir().mkpath(pastaAlvo));
    // Restaura returns an empty string on success and the error message otherwise.
    const QString erro = ProcessaBackup::Restaura(db(), feito.container, alvo);
    QVERIFY2(erro.startsWith(QStringLiteral("O arquivo de backup está danificado ou incompleto")), qPrintable(erro));
    // A refused container leaves no database and no file in the target folder.
    QVERIFY(!alvoExiste(alvo));
    QCOMPARE(arquivosDe(pastaAlvo), QStringList());
    // through the screen: the message says so, and nothing was made
    auto *tela = new TFormBackUp;
    escolhaArquivo = feito.container;
    escolhaBanco = alvo;
    // One answer, for the restore confirmation.
    msg->Responde(true);
    tela->RestaurarBackup();
    QCOMPARE(tela->RotuloStatus()->text(), QStringLiteral("Erro ao restaurar o backup!"));
    QVERIFY(msg->Textos().last().contains(QStringLiteral("danificado ou incompleto")));
    QVERIFY(!alvoExiste(alvo));
    QCOMPARE(arquivosDe(pastaAlvo), QStringList());
}

void TstBackup::alvoExistenteRecusado()
{
    const ProcessaBackup::Resultado feito = ProcessaBackup::Executa(pedido(false, QDateTime::currentDateTime()));
    QVERIFY2(feito.Ok(), qPrintable(feito.erro));
    // A row added after the backup: if the restore had overwritten the live database, Clientes
    // would be back to 3 rows instead of 4.
    ExecutaSql(QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome) values (99, 'F', 'DEPOIS')"), db());
    const QString erro = ProcessaBackup::Restaura(db(), feito.container, db().databaseName());
    QVERIFY2(erro.contains(QStringLiteral("já existe")), qPrintable(erro));
    // the database in use is untouched
    QCOMPARE(RetornaSql(QStringLiteral("select count(*) from Clientes"), db()), QStringLiteral("4"));
    if (postgres()) {
        // A name with a space and a semicolon is refused by the lowercase-only name rule.
        const QString nome = ProcessaBackup::Restaura(db(), feito.container, QStringLiteral("x; drop database y"));
        QVERIFY2(nome.contains(QStringLiteral("só letras minúsculas")), qPrintable(nome));
    }
}

void TstBackup::restauraPelaFerramenta()
{
    // The same restore through the command-line tool built next to the test, which reads its
    // connection settings from a config file.
    const ProcessaBackup::Resultado feito = ProcessaBackup::Executa(pedido(false, QDateTime::currentDateTime()));
    QVERIFY2(feito.Ok(), qPrintable(feito.erro));
    const QString cfg = pasta->filePath(QStringLiteral("ConfigQvx.cfg"));
    // GravaArquivoConfiguracao returns an empty string on success.
    QCOMPARE(GravaArquivoConfiguracao(cfg, banco->Config()), QString());
    const QString ferramenta = QCoreApplication::applicationDirPath() + QStringLiteral("/qvx-config");
    // a container cut short: refused, nothing made
    const QString cortado = pasta->filePath(QStringLiteral("cortado.qvx"));
    QVERIFY(QFile::copy(feito.container, cortado));
    // Cutting the file 50 bytes short.
    QVERIFY(QFile(cortado).resize(QFileInfo(cortado).size() - 50));
    const QString alvo = alvoNovo();
    if (!postgres())
        QVERIFY(QDir().mkpath(QFileInfo(alvo).absolutePath()));
    QProcess p;
    p.start(ferramenta, {QStringLiteral("--file"), cfg, QStringLiteral("--restore"), cortado, QStringLiteral("--into"), alvo});
    // Up to two minutes for the tool to finish.
    QVERIFY(p.waitForFinished(120000));
    // Exit code 1 for the refusal, with the reason on standard error.
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("danificado ou incompleto")));
    QVERIFY(!alvoExiste(alvo));
    // the whole one: restored
    p.start(ferramenta, {QStringLiteral("--file"), cfg, QStringLiteral("--restore"), feito.container, QStringLiteral("--into"), alvo});
    QVERIFY(p.waitForFinished(120000));
    // On failure the tool's standard error is printed.
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    QSqlDatabase r = abreAlvo(alvo);
    QCOMPARE(conteudo(r, QStringLiteral("Clientes")), conteudo(db(), QStringLiteral("Clientes")));
    r.close();
}

void TstBackup::nomesComESemDataHora_data()
{
    QTest::addColumn<bool>("comDataHora");
    QTest::addColumn<int>("arquivos");
    QTest::newRow("com data e hora: dois arquivos") << true << 2;
    QTest::newRow("sem data e hora: o segundo substitui o primeiro") << false << 1;
}

void TstBackup::nomesComESemDataHora()
{
    QFETCH(bool, comDataHora);
    QFETCH(int, arquivos);
    // The second backup is one second later, so with date and time the two suffixes differ only in
    // the seconds, 05 and 06.
    const QDateTime momento(QDate(2019, 3, 14), QTime(17, 30, 5));
    const ProcessaBackup::Resultado a = ProcessaBackup::Executa(pedido(comDataHora, momento));
    QVERIFY2(a.Ok(), qPrintable(a.erro));
    ExecutaSql(QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome) values (50, 'F', 'ENTRE OS DOIS')"), db());
    const ProcessaBackup::Resultado b = ProcessaBackup::Executa(pedido(comDataHora, momento.addSecs(1)));
    QVERIFY2(b.Ok(), qPrintable(b.erro));
    // Built the same way as pedido builds nomeBanco, so the expected names match what Executa
    // wrote.
    const QString d = NomesBackup::NomeBanco(db().databaseName(), !postgres());
    const QString i = NomesBackup::IdentificadorInstalacao();
    QStringList esperados;
    if (comDataHora)
        esperados << NomesBackup::Qvx(d, i, QStringLiteral("_2019_03_14_17_30_05"))
                  << NomesBackup::Qvx(d, i, QStringLiteral("_2019_03_14_17_30_06"));
    else
        esperados << NomesBackup::Qvx(d, i, QString());
    // The listing is sorted by name, so the 05 name comes first and the expected list must be in
    // that order.
    QCOMPARE(arquivosDe(pastaBackup()), esperados);
    QCOMPARE(esperados.size(), arquivos);
    // the last file holds the second backup: the row added between them is there
    const QString alvo = alvoNovo();
    if (!postgres())
        QVERIFY(QDir().mkpath(QFileInfo(alvo).absolutePath()));
    // The last expected file must hold the second backup, whether it is the 06 file or the single
    // replaced one.
    QCOMPARE(ProcessaBackup::Restaura(db(), QDir(pastaBackup()).filePath(esperados.last()), alvo), QString());
    QSqlDatabase r = abreAlvo(alvo);
    QCOMPARE(RetornaSql(QStringLiteral("select count(*) from Clientes where CliCodigo = 50"), r), QStringLiteral("1"));
    r.close();
}

void TstBackup::somenteSuporteEscolheBanco()
{
    // A non-support user: the database list is disabled and restore is hidden.
    sessao->Entra(7, -1, QStringLiteral("MARIA"), QStringLiteral("MARIA SILVA"));
    auto *f = new TFormBackUp;
    QVERIFY(!f->ListaBancos()->isEnabled());
    QVERIFY(!f->BotaoRestaurar()->isVisibleTo(f));
    QCOMPARE(f->ListaBancos()->currentText(), db().databaseName());
    // another database put in the list all the same is refused
    {
        // Signals are blocked so the screen does not react to the change; the check inside
        // ProcessarBackup is what must refuse it.
        const QSignalBlocker bloqueio(f->ListaBancos());
        f->ListaBancos()->addItem(QStringLiteral("outro_banco"));
        f->ListaBancos()->setCurrentText(QStringLiteral("outro_banco"));
    }
    f->ProcessarBackup();
    // The refusal is the only message, so no confirmation was asked first.
    QCOMPARE(msg->Textos(), QStringList{QStringLiteral("Somente o usuário de suporte pode fazer o backup de outro banco de dados.")});
    // The folder may not exist at all, since nothing created it.
    QVERIFY(!QFileInfo::exists(pastaBackup()) || arquivosDe(pastaBackup()).isEmpty());
    // the database in use: backed up
    {
        const QSignalBlocker bloqueio(f->ListaBancos());
        f->ListaBancos()->setCurrentText(db().databaseName());
    }
    msg->Limpa();
    // Confirms the long operation.
    msg->Responde(true);
    msg->Responde(false);   // no alternative copy
    f->ProcessarBackup();
    QCOMPARE(f->RotuloStatus()->text(), SucessoBackup);
    QCOMPARE(arquivosDe(pastaBackup()).size(), 1);
}

void TstBackup::senhaForaDaLinhaDeComando()
{
    // Only PostgreSQL runs external programs, so only there is there a command line to check.
    if (!postgres()) {
        // SQLite: the copy is made inside the program, no outside program runs at all.
        QVERIFY(ProcessaBackup::Executa(pedido(false, QDateTime::currentDateTime())).Ok());
        QCOMPARE(CopiaBanco::ComandosExecutados().size(), 0);
        return;
    }
    // the clinic's role logs in with a password, as on a real server
    const QString papel = BancoTeste::PapelClinica();
    // Enough rights for the role to dump the tables, but not to create a database.
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("grant usage on schema public to %1").arg(papel),
                                   QStringLiteral("grant select, update on all tables in schema public to %1").arg(papel),
                                   QStringLiteral("grant select on all sequences in schema public to %1").arg(papel)},
                       db()));
    const ConfigConexao cfg = banco->ConfigPapelClinica();
    const QString nome = QStringLiteral("papel_clinica");
    {
        // The connector registers the connection under nome; after it leaves scope the connection
        // is taken back by name.
        ConectorQt conector(cfg, nome);
        QVERIFY(conector.Conecta(cfg.servidorPrimario, cfg.portaPrimaria, 5));
    }
    QSqlDatabase clinica = QSqlDatabase::database(nome);
    // Makes sure there is a password to look for in the commands.
    QVERIFY(!clinica.password().isEmpty());
    ProcessaBackup::Pedido p = pedido(false, QDateTime::currentDateTime());
    p.db = clinica;
    const ProcessaBackup::Resultado r = ProcessaBackup::Executa(p);
    QVERIFY2(r.Ok(), qPrintable(r.erro));
    // and back, into a database the role may not create: refused, nothing made
    const QString alvo = alvoNovo();
    const QString erro = ProcessaBackup::Restaura(clinica, r.container, alvo);
    QVERIFY2(erro.contains(QStringLiteral("Não foi possível criar o banco de dados")), qPrintable(erro));
    QVERIFY(!alvoExiste(alvo));
    // restored by a role that may
    const QString alvo2 = alvoNovo();
    QCOMPARE(ProcessaBackup::Restaura(db(), r.container, alvo2), QString());

    const QList<CopiaBanco::ComandoExterno> comandos = CopiaBanco::ComandosExecutados();
    // Exactly two commands: pg_dump for the backup and pg_restore for the restore by db(); the
    // refused restore ran no external program.
    QCOMPARE(comandos.size(), 2);
    QVERIFY(comandos[0].programa.endsWith(QStringLiteral("pg_dump")));
    QVERIFY(comandos[1].programa.endsWith(QStringLiteral("pg_restore")));
    const QString senha = BancoTeste::SenhaPapelClinica();
    // The password may appear in neither the arguments nor the environment of any command.
    for (const CopiaBanco::ComandoExterno &c : comandos) {
        for (const QString &a : c.argumentos)
            QVERIFY2(!a.contains(senha), qPrintable(a));
        for (const QString &v : c.ambiente)
            QVERIFY2(!v.contains(senha), qPrintable(v));
    }
    QString passe;
    // The password reaches pg_dump through the file named in PGPASSFILE; mid(11) strips the
    // 11-character 'PGPASSFILE=' prefix.
    for (const QString &v : comandos[0].ambiente)
        if (v.startsWith(QStringLiteral("PGPASSFILE=")))
            passe = v.mid(11);
    QVERIFY(!passe.isEmpty());
    QVERIFY(!QFileInfo::exists(passe));   // the password file went with the copy
    QVERIFY(comandos[0].ambiente.contains(QStringLiteral("PGUSER=") + papel));
    // The connection is closed and the handle dropped before removeDatabase, which otherwise
    // reports the connection as still in use.
    clinica.close();
    clinica = QSqlDatabase();
    QSqlDatabase::removeDatabase(nome);
}

void TstBackup::verificacaoAbreTela()
{
    // Arguments as the update below mirrors them: 12 hours between checks, hours since the last
    // backup, minutes since the last reminder. 11 hours is too soon, 29 minutes since the reminder
    // is too soon, and an interval of 0 is never due.
    QVERIFY(BackupDevido(12, 13, 31));
    QVERIFY(!BackupDevido(12, 11, 31));
    QVERIFY(!BackupDevido(12, 13, 29));
    QVERIFY(!BackupDevido(0, 99, 99));
    const Dialeto &d = Dialeto::Para(db());
    // Puts the first, due case into the database: the last backup 13 hours ago, the last reminder
    // 31 minutes ago.
    QVERIFY(ExecutaSql(QStringLiteral("update Parametros set QtdeHorasVerificacaoBackup = 12, UltimoBkp = %1, UltimoAvisoBackup = %2")
                           .arg(d.SomaData(Dialeto::Unidade::Hora, d.Agora(), QStringLiteral("-13")),
                                d.SomaData(Dialeto::Unidade::Minuto, d.Agora(), QStringLiteral("-31"))),
                       db()));
    // Created before CarregaParametros loads the parameters.
    QVERIFY(CriaTabelaDefinida(QStringLiteral("ParametrosVestalia"), db()));
    QVERIFY(Parametros::CarregaParametros(db()));
    int perguntas = 0;
    // Counts how many times the check asks for permission.
    const auto permitido = [&perguntas] { ++perguntas; return true; };
    VerificaBackup(db(), permitido);
    QCOMPARE(FormulariosAbertos(QStringLiteral("FormBackUp")).size(), 1);
    VerificaBackup(db(), permitido);   // open already: left alone
    QCOMPARE(FormulariosAbertos(QStringLiteral("FormBackUp")).size(), 1);
    // The second check saw the screen open and did not ask.
    QCOMPARE(perguntas, 1);
    // closed without a backup: the reminder's time is recorded, the next check waits
    QWidget *tela = FormulariosAbertos(QStringLiteral("FormBackUp")).first();
    QVERIFY(tela->close());
    // The closed screen goes away through a deferred delete; delivering those events now makes the
    // count drop to 0.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(FormulariosAbertos(QStringLiteral("FormBackUp")).size(), 0);
    // Closing recorded the reminder time as now, so this check is not due.
    VerificaBackup(db(), permitido);
    QCOMPARE(FormulariosAbertos(QStringLiteral("FormBackUp")).size(), 0);
    // refused right: nothing opens
    QVERIFY(ExecutaSql(QStringLiteral("update Parametros set UltimoAvisoBackup = %1")
                           .arg(d.SomaData(Dialeto::Unidade::Minuto, d.Agora(), QStringLiteral("-31"))),
                       db()));
    VerificaBackup(db(), [] { return false; });
    QCOMPARE(FormulariosAbertos(QStringLiteral("FormBackUp")).size(), 0);
    VerificaBackup(db(), permitido);
    QCOMPARE(FormulariosAbertos(QStringLiteral("FormBackUp")).size(), 1);
}

void TstBackup::envioNuvem()
{
    ServidorFtpTeste servidor;
    QVERIFY2(servidor.Inicia(), qPrintable(servidor.Erro()));
    QVERIFY(gravaServidorFtp(servidor));
    auto *f = new TFormBackUp;
    QStringList situacoes;
    // Collects every status the screen reports during the upload.
    connect(f, &TFormBackUp::StatusMudou, this, [&](const QString &t) { situacoes << t; });
    // Send stays disabled until a backup has been made.
    QVERIFY(!f->BotaoEnviar()->isEnabled());
    msg->Responde(true);
    msg->Responde(false);
    f->ProcessarBackup();
    QCOMPARE(f->RotuloStatus()->text(), SucessoBackup);
    QVERIFY(f->BotaoEnviar()->isEnabled());
    const QString container = f->UltimoContainer();
    const QString d = NomesBackup::NomeBanco(db().databaseName(), !postgres());
    // Remote file name built from the database name and the installation identifier.
    const QString envio = NomesBackup::Envio(d, NomesBackup::IdentificadorInstalacao());
    // twice: the first creates this installation's folder, the second finds it and replaces the file
    for (int vez = 0; vez < 2; ++vez) {
        situacoes.clear();
        f->EnviarNuvem();
        QCOMPARE(situacoes.last(), QStringLiteral("Arquivo enviado."));
        QVERIFY2(msg->Quantos(Mensageiro::Tipo::Erro) == 0, qPrintable(msg->Textos().join('\n')));
        QCOMPARE(situacoes.first(), QStringLiteral("Conectando..."));
        QVERIFY(situacoes.contains(QStringLiteral("Abrindo pasta destino...")));
        // The folder is created only on the first pass.
        QCOMPARE(situacoes.contains(QStringLiteral("Criando pasta ") + IdentificadorInstalacao()), vez == 0);
        QVERIFY(std::any_of(situacoes.cbegin(), situacoes.cend(), [](const QString &t) {
            return t.startsWith(QStringLiteral("Upload speed ")) && t.endsWith(QStringLiteral(" KB/s"));
        }));
        QVERIFY(situacoes.contains(QStringLiteral("Finalizando envio...")));
        QVERIFY(situacoes.contains(QStringLiteral("Desconectando...")));
        // Where the test server stores the file: its root, the support folder, the installation
        // folder, the upload name.
        const QString remoto = servidor.Pasta() + QStringLiteral("/BkpClientes/") + IdentificadorInstalacao() + QLatin1Char('/') + envio;
        QFile a(remoto), b(container);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY(a.readAll() == b.readAll());
        // the upload copy is gone, the container stays
        QCOMPARE(arquivosDe(pastaBackup()), QStringList{QFileInfo(container).fileName()});
        QVERIFY(f->BotaoEnviar()->isEnabled());
        QVERIFY(f->BotaoProcessar()->isEnabled());
    }
    // the installation's folder name is recorded, scrambled
    QCOMPARE(Embaralha(RetornaSql(QStringLiteral("select EmpresaFtpNomePastaBkp from Parametros"), db()), false),
             QLatin1Char('/') + IdentificadorInstalacao());
}

void TstBackup::envioNuvemSemServidor()
{
    // The server is started only to take a port, then destroyed, so nothing listens there.
    int porta = 0;
    {
        ServidorFtpTeste servidor;
        QVERIFY2(servidor.Inicia(), qPrintable(servidor.Erro()));
        porta = servidor.Porta();
    }   // stopped: nobody answers on its port
    ConexaoFtp c;
    c.servidor = QStringLiteral("127.0.0.1");
    c.porta = porta;
    c.usuario = QStringLiteral("clinica");
    c.senha = QStringLiteral("x");
    // Only the connection is saved; no backup folder path is written.
    QVERIFY(GravaConexaoFtp(c, db()));
    auto *f = new TFormBackUp;
    msg->Responde(true);
    msg->Responde(false);
    f->ProcessarBackup();
    QCOMPARE(f->RotuloStatus()->text(), SucessoBackup);
    msg->Limpa();
    f->EnviarNuvem();
    // The status names the cause, and exactly one error message is shown.
    QCOMPARE(f->RotuloStatus()->text(), QStringLiteral("Compartimento na Nuvem para envio do Backup não disponível agora."));
    QCOMPARE(msg->Quantos(Mensageiro::Tipo::Erro), 1);
    QVERIFY(msg->Textos().first().startsWith(
        QStringLiteral("Compartimento na Nuvem para envio do Backup não disponível agora, tente novamente mais tarde.")));
    // The failed upload leaves only the container in the backup folder.
    QCOMPARE(arquivosDe(pastaBackup()), QStringList{QFileInfo(f->UltimoContainer()).fileName()});
    QVERIFY(f->BotaoProcessar()->isEnabled());
}

// The server stops answering once every byte of the file was handed over: the upload
// fails within its limit (never "Arquivo enviado.") and the file never takes its name;
// with the server answering again the same upload arrives.
void TstBackup::envioSemConfirmacao()
{
    ServidorFtpTeste servidor;
    QVERIFY2(servidor.Inicia(), qPrintable(servidor.Erro()));
    QVERIFY(gravaServidorFtp(servidor));
    // The installation folder name is preset, scrambled the same way, so the upload goes to
    // /BkpClientes/Estacao1.
    QVERIFY(ExecutaSqlValores(QStringLiteral("update Parametros set EmpresaFtpNomePastaBkp = ?"),
                              {Embaralha(QStringLiteral("/Estacao1"), true)}, db()));
    const QByteArray conteudo = bytes(300000, 7);
    EnvioBackup::Pedido p;
    p.db = db();
    p.arquivo = pasta->filePath(QStringLiteral("Bkp_FTP_teste.qvx"));
    // Two seconds to wait for the server's confirmation after the last byte.
    p.esperaConfirmacaoSegundos = 2;
    {
        QFile f(p.arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size());
    }
    const QString remoto = servidor.Pasta() + QStringLiteral("/BkpClientes/Estacao1/Bkp_FTP_teste.qvx");
    QStringList situacoes;
    bool suspenso = false;
    ProcessaBackup::Avisos avisos;
    avisos.status = [&](const QString &t) { situacoes << t; };
    // When every byte has been handed over, the server process is stopped once with SIGSTOP;
    // suspenso becomes true only if kill succeeded.
    avisos.progresso = [&](qint64 feitos, qint64 total) {
        if (!suspenso && total > 0 && feitos == total)
            suspenso = ::kill(pid_t(servidor.Pid()), SIGSTOP) == 0;
    };
    QString erro;
    QElapsedTimer relogio;
    relogio.start();
    const EnvioBackup::Resultado r = EnvioBackup::Envia(p, avisos, &erro);
    const qint64 decorrido = relogio.elapsed();
    ::kill(pid_t(servidor.Pid()), SIGCONT);
    QVERIFY(suspenso);
    QCOMPARE(r, EnvioBackup::Resultado::Falhou);
    QCOMPARE(situacoes.last(), QStringLiteral("Erro ao enviar o arquivo."));
    QVERIFY(!situacoes.contains(QStringLiteral("Arquivo enviado.")));
    QVERIFY2(erro.startsWith(QStringLiteral("O servidor FTP não confirmou o recebimento do arquivo em 2 segundos.")),
             qPrintable(erro));
    // the limit, not the FTP client's minute nor the connection's end, decided
    QVERIFY2(decorrido < 15000, qPrintable(QString::number(decorrido)));
    // The failed upload left no file under the final name.
    QVERIFY(!QFileInfo::exists(remoto));

    situacoes.clear();
    // The same request sent again arrives whole now that the server answers.
    QCOMPARE(EnvioBackup::Envia(p, avisos, &erro), EnvioBackup::Resultado::Enviado);
    QCOMPARE(situacoes.last(), QStringLiteral("Arquivo enviado."));
    QFile chegou(remoto);
    QVERIFY(chegou.open(QIODevice::ReadOnly));
    QVERIFY(chegou.readAll() == conteudo);
}

QTEST_MAIN(TstBackup)
#include "tst_backup.moc"
