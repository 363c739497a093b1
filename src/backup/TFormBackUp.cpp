/*
 * Provides the backup window. The user picks a database, which is opened on a connection of the
 * window's own, and sees the container name that will be written. The window then runs the backup,
 * a restore into a new database (support user only) and an upload of the last container. State is
 * shared between the steps: banco is the connection to the chosen database, pasta and ultimo are
 * read by MudaBanco, ultimoContainer is set by a successful backup, and trabalhando is set by
 * ocupado. ProcessarBackup must succeed before EnviarNuvem does anything, and every database
 * change clears the chance to send. Long work runs on the GUI thread and keeps the window painted
 * through vivo.
 */
#include "TFormBackUp.h"
#include "ArquivosJanela.h"
#include "CopiaBanco.h"
#include "Dialeto.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "NomesBackup.h"
#include "OperacoesEsquema.h"
#include "ProcessaBackup.h"
#include "Relogio.h"
#include "Sessao.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TFormBackUp::Escolhas &escolhasInstaladas()
{
    // Held once for the whole program. When empty, the real file and folder dialogs are used;
    // DefineEscolhas replaces it for every window.
    static TFormBackUp::Escolhas e;
    return e;
}

// Each window gets the next number for its connection name. The counter never goes down, so two
// windows never share a connection.
int conexoes = 0;

// The match is case-insensitive, so "adm" also counts as the support user.
bool usuarioSuporte() { return Sessao::SessaoNick.compare(QLatin1String("ADM"), Qt::CaseInsensitive) == 0; }

QString textoDataHora(const QDateTime &d)
{
    // An invalid time gives an empty text, leaving the label blank for a database never backed up.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

} // namespace

void TFormBackUp::DefineEscolhas(Escolhas escolhas) { escolhasInstaladas() = std::move(escolhas); }

// db is the program's main connection and is never closed here; the chosen database is opened
// separately as banco.
TFormBackUp::TFormBackUp(QWidget *parent, const QSqlDatabase &principal) : QWidget(parent), db(principal)
{
    setObjectName(QStringLiteral("FormBackUp"));
    setWindowTitle(QStringLiteral("Backup do sistema"));
    // The widget is deleted on close, which runs the destructor that drops banco's connection.
    setAttribute(Qt::WA_DeleteOnClose);
    emArquivo = CopiaBanco::EmArquivo(db);

    auto *aviso = new QLabel(QStringLiteral("ATENÇÃO!\n\nÉ responsabilidade do cliente realizar periodicamente o backup do "
                                            "sistema, assim como armazená-lo em local seguro."),
                             this);
    aviso->setObjectName(QStringLiteral("lbAviso"));
    aviso->setWordWrap(true);
    aviso->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold;"));

    nomeServidor = new QLabel(this);
    nomeServidor->setObjectName(QStringLiteral("lbNomeServidor"));
    bancos = new QComboBox(this);
    bancos->setObjectName(QStringLiteral("cbBancos"));
    bancos->setMinimumWidth(320);
    arquivo = new QLineEdit(this);
    arquivo->setObjectName(QStringLiteral("edArquivo"));
    arquivo->setReadOnly(true);
    arquivo->setMinimumWidth(460);
    dataHora = new QCheckBox(QStringLiteral("Colocar data e hora no nome do arquivo."), this);
    dataHora->setObjectName(QStringLiteral("ckDataHora"));
    dataHora->setToolTip(QStringLiteral("Desta forma o backup anterior não será excluído.\nCuidado com espaço disponivel."));
    ultimoBkp = new QLabel(this);
    ultimoBkp->setObjectName(QStringLiteral("lbUltimoBkp"));
    processar = new QPushButton(QStringLiteral("&Processar Backup"), this);
    processar->setObjectName(QStringLiteral("btProcessar"));
    restaurar = new QPushButton(QStringLiteral("&Restaurar Backup..."), this);
    restaurar->setObjectName(QStringLiteral("btRestaurar"));
    restaurar->setToolTip(QStringLiteral("Restaura um arquivo de backup (.qvx) em um banco de dados novo."));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nome do Servidor :"), nomeServidor);
    form->addRow(QStringLiteral("Nome do banco de dados :"), bancos);
    form->addRow(QStringLiteral("Local e nome do arquivo (NO SERVIDOR) :"), arquivo);
    form->addRow(QString(), dataHora);
    form->addRow(QStringLiteral("Ultimo backup realizado em:"), ultimoBkp);

    // The panel of a workstation that copies the database itself.
    painelServidor = new QGroupBox(this);
    painelServidor->setObjectName(QStringLiteral("pnServidor"));
    auto *rotuloAlternativo = new QLabel(
        QStringLiteral("Cópiar o backup no seguinte local alternativo: (Ideal para aumento da segurança)"), painelServidor);
    localAlternativo = new QLabel(QStringLiteral("Local não configurado..."), painelServidor);
    localAlternativo->setObjectName(QStringLiteral("lbLocalAlternativo"));
    status = new QLabel(painelServidor);
    status->setObjectName(QStringLiteral("lbStatus"));
    status->setWordWrap(true);
    // Two lines are reserved so that a two-line status does not make the layout jump.
    status->setMinimumHeight(status->fontMetrics().height() * 2 + 4);
    progresso = new QProgressBar(painelServidor);
    progresso->setObjectName(QStringLiteral("pbProgresso"));
    // The bar counts in thousandths, which defineProgresso fills in.
    progresso->setRange(0, 1000);
    progresso->setValue(0);
    progresso->setTextVisible(false);
    enviar = new QPushButton(QStringLiteral("Clique aqui para enviar uma cópia deste backup para nosso campartimento na "
                                            "Nuvem.\nCortesia para TODOS os clientes, mensalistas ou não.\nEste envio não "
                                            "isenta o cliente de sua responsabilidade de armazenamento do backup."),
                             painelServidor);
    enviar->setObjectName(QStringLiteral("btEnviar"));
    // Sending is only possible after a backup made in this window.
    enviar->setEnabled(false);
    auto *ls = new QVBoxLayout(painelServidor);
    ls->addWidget(rotuloAlternativo);
    ls->addWidget(localAlternativo);
    ls->addWidget(status);
    ls->addWidget(progresso);
    ls->addWidget(enviar);

    avisoEstacao = new QLabel(QStringLiteral("O serviço de compressão e envio do arquivo de backup para a TALMERO Soluções "
                                             "em T.I. está disponível apenas no servidor."),
                              this);
    avisoEstacao->setObjectName(QStringLiteral("lbAvisoEstacao"));
    static_cast<QLabel *>(avisoEstacao)->setWordWrap(true);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(processar);
    botoes->addStretch(1);
    botoes->addWidget(restaurar);

    auto *l = new QVBoxLayout(this);
    l->addWidget(aviso);
    l->addLayout(form);
    l->addLayout(botoes);
    l->addWidget(painelServidor);
    l->addWidget(avisoEstacao);
    l->addStretch(1);

    connect(processar, &QPushButton::clicked, this, [this] { ProcessarBackup(); });
    connect(restaurar, &QPushButton::clicked, this, [this] { RestaurarBackup(); });
    connect(enviar, &QPushButton::clicked, this, [this] { EnviarNuvem(); });
    // The suffix changes the shown name, so the whole database view is refreshed.
    connect(dataHora, &QCheckBox::toggled, this, [this] { MudaBanco(); });

    // Opening.
    AlteraColuna(QString(), QStringLiteral("Parametros"), QStringLiteral("DiretorioBackupAlternativo"),
                 QStringLiteral("Drop Column"), QString(), db);
    // The workstation that has the engine's tools makes the copy, the container and the
    // upload itself (SQLite: always; PostgreSQL: pg_dump found).
    const bool servidor = CopiaBanco::FerramentasDisponiveis(db);
    painelServidor->setVisible(servidor);
    avisoEstacao->setVisible(!servidor);
    restaurar->setVisible(usuarioSuporte());
    nomeServidor->setText(NomeServidor(db));

    const QString atual = CopiaBanco::BancoAtual(db);
    abreConexao(atual);
    QStringList lista;
    // A failed listing still leaves the current database to choose.
    if (!banco.isOpen() || !CopiaBanco::ListaBancos(banco, lista))
        MsgAviso(QStringLiteral("Erro ao selecionar os bancos de dados existentes!"));
    if (!lista.contains(atual))
        lista.prepend(atual);
    bancos->addItems(lista);
    bancos->setCurrentText(atual);
    // Only the support user chooses another database.
    bancos->setEnabled(usuarioSuporte());
    // The handler is connected only after the list is filled, so addItems and setCurrentText do
    // not each refresh the view; the single refresh is the call below.
    connect(bancos, &QComboBox::currentTextChanged, this, [this] { MudaBanco(); });
    MudaBanco();
    adjustSize();
}

TFormBackUp::~TFormBackUp()
{
    const QString nome = conexao();
    // The handle is released before removeDatabase, because Qt warns and keeps the connection
    // while a QSqlDatabase still refers to it.
    banco = QSqlDatabase();
    if (QSqlDatabase::contains(nome)) {
        QSqlDatabase::database(nome, false).close();
        QSqlDatabase::removeDatabase(nome);
    }
}

// The connection name lives in a dynamic property and is empty until the first abreConexao.
QString TFormBackUp::conexao() const { return property("conexaoBackup").toString(); }

bool TFormBackUp::abreConexao(const QString &nomeBanco)
{
    // Reopening the same database is skipped, so repeated MudaBanco calls reuse the open
    // connection.
    if (banco.isOpen() && banco.databaseName() == nomeBanco)
        return true;
    if (conexao().isEmpty())
        setProperty("conexaoBackup", QStringLiteral("FormBackUp_%1").arg(++conexoes));
    const QString nome = conexao();
    banco = QSqlDatabase();
    if (QSqlDatabase::contains(nome)) {
        QSqlDatabase::database(nome, false).close();
        QSqlDatabase::removeDatabase(nome);
    }
    // The clone takes the main connection's driver, host and login; only the database name is
    // changed.
    banco = QSqlDatabase::cloneDatabase(db, nome);
    banco.setDatabaseName(nomeBanco);
    if (!banco.open())
        return false;
    // False also when the dialect's session setup fails, even though banco is then open.
    return Dialeto::Para(banco).PreparaConexao(banco);
}

void TFormBackUp::mostraUltimo() { ultimoBkp->setText(textoDataHora(ultimo)); }

void TFormBackUp::mostraNomes()
{
    ProcessaBackup::Pedido p;
    p.pasta = pasta;
    p.nomeBanco = NomesBackup::NomeBanco(bancos->currentText(), emArquivo);
    p.comDataHora = dataHora->isChecked();
    // The clock is read again for the display, so the suffix shown can differ by seconds from the
    // one the backup later uses.
    p.momento = Relogio::Agora();
    arquivo->setText(QDir::toNativeSeparators(ProcessaBackup::NomeContainer(p)));
}

void TFormBackUp::MudaBanco()
{
    const QString escolhido = bancos->currentText();
    // Defaults are set first, so a database that fails to open shows the default folder and no
    // last backup.
    pasta = NomesBackup::DiretorioPadrao();
    ultimo = QDateTime();
    if (!escolhido.isEmpty() && abreConexao(escolhido)) {
        const ProcessaBackup::DadosBanco d
            = ProcessaBackup::PreparaBanco(banco, escolhido == CopiaBanco::BancoAtual(db), objectName());
        pasta = d.diretorio;
        ultimo = d.ultimoBkp;
    }
    mostraUltimo();
    mostraNomes();
    // A container made for an earlier choice is no longer offered for sending.
    enviar->setEnabled(false);
}

void TFormBackUp::mostraStatus(const QString &texto)
{
    status->setText(texto);
    emit StatusMudou(texto);
    vivo();
}

// User input is held back during long work, so clicks and keys cannot start another operation
// while one is running.
void TFormBackUp::vivo() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

ProcessaBackup::Avisos TFormBackUp::avisosTela()
{
    ProcessaBackup::Avisos avisos;
    avisos.status = [this](const QString &t) { mostraStatus(t); };
    avisos.progresso = [this](qint64 feitos, qint64 total) { defineProgresso(feitos, total); };
    avisos.vivo = [this] { vivo(); };
    return avisos;
}

void TFormBackUp::defineProgresso(qint64 feitos, qint64 total)
{
    // Example: 3 of 7 gives 3000/7 = 428. The call progresso(1, 2) gives 500, and a total of 0
    // gives 0.
    progresso->setValue(total > 0 ? static_cast<int>(qBound(qint64(0), feitos * 1000 / total, qint64(1000))) : 0);
}

void TFormBackUp::ocupado(bool sim)
{
    trabalhando = sim;
    processar->setEnabled(!sim);
    restaurar->setEnabled(!sim);
    // The database box stays disabled for anyone but the support user, busy or not.
    bancos->setEnabled(!sim && usuarioSuporte());
    dataHora->setEnabled(!sim);
    if (sim)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TFormBackUp::ProcessarBackup()
{
    const QString escolhido = bancos->currentText();
    if (escolhido.isEmpty()) {
        MsgAviso(QStringLiteral("Necessário selecionar um banco de dados."));
        return;
    }
    // Checked here too, not only through the disabled database box.
    if (!usuarioSuporte() && escolhido != CopiaBanco::BancoAtual(db)) {
        MsgAviso(QStringLiteral("Somente o usuário de suporte pode fazer o backup de outro banco de dados."));
        return;
    }
    if (!MsgConfirma(QStringLiteral("A execução desta operação poderá levar alguns minutos.") + QuebraLinha()
                     + QStringLiteral("Deseja continuar?"))) {
        MsgAviso(QStringLiteral("Operação cancelada!"));
        return;
    }
    QString alternativa;
    // The alternative copy is offered only where the server panel shows, that is where the engine
    // tools exist.
    if (painelServidor->isVisibleTo(this)
        && MsgConfirma(QStringLiteral("Deseja realizar uma cópia em local alternativo ?") + QuebraLinha()
                       + QStringLiteral("(Pen drive ou HD Externo)"))) {
        const Escolhas &e = escolhasInstaladas();
        const QString titulo = QStringLiteral("Local alternativo para o backup: ");
        alternativa = e ? e(Escolha::PastaAlternativa, titulo) : SelecionaPasta(titulo);
        if (alternativa.isEmpty()) {
            MsgAviso(QStringLiteral("Operação cancelada!"));
            return;
        }
        // A chosen folder is normalized before it is shown and passed on.
        alternativa = NomesBackup::ComBarra(alternativa);
        localAlternativo->setText(QDir::toNativeSeparators(alternativa));
    }
    // The connection, folder and last backup are refreshed just before the work, so p.pasta is the
    // value stored now.
    MudaBanco();

    ocupado(true);
    ProcessaBackup::Pedido p;
    // The backup runs on banco, the chosen database's connection, not on the main db.
    p.db = banco;
    p.pasta = pasta;
    p.nomeBanco = NomesBackup::NomeBanco(escolhido, emArquivo);
    p.comDataHora = dataHora->isChecked();
    p.momento = Relogio::Agora();
    p.pastaAlternativa = alternativa;
    p.tela = objectName();
    const ProcessaBackup::Avisos avisos = avisosTela();
    const ProcessaBackup::Resultado r = ProcessaBackup::Executa(p, avisos);
    progresso->setValue(0);
    ocupado(false);
    if (!r.Ok()) {
        mostraStatus(QStringLiteral("Erro ao executar operação de backup!"));
        MsgAviso(QStringLiteral("Erro ao executar operação de backup!") + QuebraLinha()
                 + QStringLiteral("Entre em contato com nosso suporte.") + QuebraLinha() + r.erro);
        return;
    }
    // ultimoContainer changes only on success, so a failed backup leaves any earlier container as
    // the one sent.
    ultimoContainer = r.container;
    arquivo->setText(QDir::toNativeSeparators(r.container));
    enviar->setEnabled(true);
    mostraStatus(QStringLiteral("Backup realizado com sucesso, agora é possível enviá-lo para nosso compartimento na Nuvem."));
    // Read again to show the UltimoBkp that Executa has just written.
    const ProcessaBackup::DadosBanco d = ProcessaBackup::PreparaBanco(banco, escolhido == CopiaBanco::BancoAtual(db), objectName());
    ultimo = d.ultimoBkp;
    mostraUltimo();
}

void TFormBackUp::RestaurarBackup()
{
    // The button is hidden for other users; this return also stops any other caller.
    if (!usuarioSuporte())
        return;
    const Escolhas &e = escolhasInstaladas();
    const QString tituloArquivo = QStringLiteral("Arquivo de backup a restaurar");
    const QString origem = e ? e(Escolha::ArquivoBackup, tituloArquivo)
                             : QFileDialog::getOpenFileName(this, tituloArquivo, pasta, QStringLiteral("Backup (*.qvx)"));
    if (origem.isEmpty())
        return;
    QString alvo;
    if (emArquivo) {
        const QString titulo = QStringLiteral("Arquivo do banco de dados novo");
        alvo = e ? e(Escolha::BancoNovo, titulo)
                 : QFileDialog::getSaveFileName(this, titulo, QFileInfo(db.databaseName()).absolutePath(),
                                                QStringLiteral("Banco SQLite (*.db)"), nullptr,
                                                QFileDialog::DontConfirmOverwrite);
    } else {
        const QString titulo = QStringLiteral("Nome do banco de dados novo");
        alvo = e ? e(Escolha::BancoNovo, titulo) : QInputDialog::getText(this, windowTitle(), titulo);
    }
    alvo = alvo.trimmed();
    if (alvo.isEmpty())
        return;
    // Checked before the confirmation, so the user is not asked to confirm a target that will be
    // refused; Restaura checks again.
    const QString recusa = CopiaBanco::ConfereAlvo(banco, alvo);
    if (!recusa.isEmpty()) {
        MsgAviso(recusa);
        return;
    }
    if (!MsgConfirma(QStringLiteral("O backup %1 será restaurado no banco de dados novo %2.").arg(
                         QDir::toNativeSeparators(origem), QDir::toNativeSeparators(alvo))
                     + QuebraLinha() + QStringLiteral("Deseja continuar?")))
        return;
    ocupado(true);
    const ProcessaBackup::Avisos avisos = avisosTela();
    // banco's server also receives a PostgreSQL target.
    const QString erro = ProcessaBackup::Restaura(banco, origem, alvo, avisos);
    progresso->setValue(0);
    ocupado(false);
    if (!erro.isEmpty()) {
        mostraStatus(QStringLiteral("Erro ao restaurar o backup!"));
        MsgAviso(QStringLiteral("Erro ao restaurar o backup! Nada foi criado.") + QuebraLinha() + erro);
        return;
    }
    mostraStatus(QStringLiteral("Backup restaurado com sucesso em %1.").arg(QDir::toNativeSeparators(alvo)));
    MsgAviso(QStringLiteral("Backup restaurado com sucesso em %1.").arg(QDir::toNativeSeparators(alvo)));
}

void TFormBackUp::closeEvent(QCloseEvent *ev)
{
    // Closing is refused while ocupado has marked work as running.
    if (trabalhando) {
        ev->ignore();
        return;
    }
    // The reminder's time (the periodic check waits at least 30 minutes after it).
    ProcessaBackup::RegistraAviso(db, objectName());
    ev->accept();
}
