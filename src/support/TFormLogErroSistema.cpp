/*
 * Builds the local support window with three tabs: an error-log browser, a SQL console, and a page
 * of canned maintenance scripts, all bound to the connection given to the constructor. The log tab
 * reads LogErroSistema into a ConjuntoRegistros whose mudou signal refreshes the detail fields.
 * Its Testar button copies a logged statement into the console editor. The console turns the
 * editor text into statements through iniciaExecucao and runs them with ConsoleSql::Execucao,
 * either in a transaction that must end in a result set (Retornar) or as a plain script
 * (Executar). Every tab is built before the constructor calls Atualizar.
 */
#include "TFormLogErroSistema.h"
#include "ColunaRegistro.h"
#include "ConjuntoRegistros.h"
#include "ConsoleSql.h"
#include "Dialeto.h"
#include "GradeRegistros.h"
#include "GradeSqlLivre.h"
#include "Mensagens.h"
#include "ModeloRegistros.h"
#include "NFuncoesADO.h"
#include "Parametros.h"
#include "Sistema.h"
#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QPushButton *botao(const QString &texto, const QString &nome, QWidget *pai)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    return b;
}

QLineEdit *somenteLeitura(const QString &nome)
{
    auto *e = new QLineEdit;
    e->setObjectName(nome);
    e->setReadOnly(true);
    return e;
}

} // namespace

TFormLogErroSistema::TFormLogErroSistema(QWidget *parent, const QSqlDatabase &banco)
    : QWidget(parent), db(banco)
{
    setObjectName(QStringLiteral("FormLogErroSistema"));
    setWindowTitle(QStringLiteral("Suporte local"));

    // header: where the console runs
    auto *cabecalho = new QFormLayout;
    // Shown as "host,port", for example "db1,5432", or as "local" when no host is set. A port of 0
    // or less is left out.
    const QString servidor = db.hostName().isEmpty()
                                 ? QStringLiteral("local")
                                 : db.hostName() + (db.port() > 0 ? QStringLiteral(",") + QString::number(db.port())
                                                                  : QString());
    auto *lbServidor = new QLabel(servidor);
    lbServidor->setObjectName(QStringLiteral("lbNomeServidor"));
    auto *lbBanco = new QLabel(db.databaseName());
    lbBanco->setObjectName(QStringLiteral("lbNomeBanco"));
    cabecalho->addRow(QStringLiteral("Nome do servidor"), lbServidor);
    cabecalho->addRow(QStringLiteral("Nome do banco de dados"), lbBanco);

    paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("pcSuporte"));
    paginas->addTab(criaErros(), QStringLiteral("Erros do Sistema"));
    paginas->addTab(criaConsole(), QStringLiteral("SQL Script Executor"));
    paginas->addTab(criaFerramentas(), QStringLiteral("Ferramentas"));
    // Entering the console tab always brings its Resultados page to the front.
    connect(paginas, &QTabWidget::currentChanged, this, [this](int i) {
        if (paginas->widget(i)->objectName() == QLatin1String("tsScript"))
            resultados->setCurrentIndex(0);
    });

    auto *l = new QVBoxLayout(this);
    l->addLayout(cabecalho);
    l->addWidget(paginas);
    resize(900, 620);
    Atualizar();
}

// --- "Erros do Sistema" ------------------------------------------------------------------

QWidget *TFormLogErroSistema::criaErros()
{
    auto *p = new QWidget;
    p->setObjectName(QStringLiteral("tsErros"));
    log = new ConjuntoRegistros(db, this);
    // objectName() is already "FormLogErroSistema" here, because the constructor sets it before
    // building the tabs.
    log->DefineTela(objectName());
    const QList<ColunaRegistro> colunas{ColunaRegistro(QStringLiteral("LESCodigo"), QStringLiteral("Código"),
                                                       TipoDado::Inteiro)};
    log->DefineColunas(colunas);
    codigos = new GradeRegistros(p);
    codigos->setObjectName(QStringLiteral("grdCodigos"));
    // The grid shows only the LESCodigo column; mostraLinha shows the other fields of the current
    // row.
    codigos->DefineConjunto(log, colunas);
    codigos->setMaximumWidth(160);
    total = new QLabel(p);
    total->setObjectName(QStringLiteral("lbTotal"));

    data = somenteLeitura(QStringLiteral("edtData"));
    usuario = somenteLeitura(QStringLiteral("edtUsuario"));
    telaErro = somenteLeitura(QStringLiteral("edtTelaErro"));
    scriptErro = new QPlainTextEdit;
    scriptErro->setObjectName(QStringLiteral("edtScriptExecutado"));
    scriptErro->setReadOnly(true);
    scriptErro->setLineWrapMode(QPlainTextEdit::NoWrap);
    mensagemErro = new QPlainTextEdit;
    mensagemErro->setObjectName(QStringLiteral("edtErroReportado"));
    mensagemErro->setReadOnly(true);

    auto *detalhe = new QGridLayout;
    detalhe->addWidget(new QLabel(QStringLiteral("Data")), 0, 0);
    detalhe->addWidget(data, 1, 0);
    detalhe->addWidget(new QLabel(QStringLiteral("Usuário")), 0, 1);
    detalhe->addWidget(usuario, 1, 1);
    detalhe->addWidget(new QLabel(QStringLiteral("Tela do Sistema")), 0, 2);
    detalhe->addWidget(telaErro, 1, 2);
    detalhe->addWidget(new QLabel(QStringLiteral("Script Executado")), 2, 0, 1, 3);
    detalhe->addWidget(scriptErro, 3, 0, 1, 3);
    detalhe->addWidget(new QLabel(QStringLiteral("Erro Reportado")), 4, 0, 1, 3);
    detalhe->addWidget(mensagemErro, 5, 0, 1, 3);
    detalhe->setRowStretch(3, 3);
    detalhe->setRowStretch(5, 1);

    auto *botoes = new QHBoxLayout;
    auto *excluir = botao(QStringLiteral("&Excluir"), QStringLiteral("btExcluir"), p);
    auto *testar = botao(QStringLiteral("&Testar"), QStringLiteral("btTestar"), p);
    auto *atualizar = botao(QStringLiteral("&Atualizar"), QStringLiteral("btAtualizar"), p);
    auto *limpar = botao(QStringLiteral("LIMPAR"), QStringLiteral("btLimpar"), p);
    for (QPushButton *b : {excluir, testar, atualizar})
        botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(limpar);
    connect(excluir, &QPushButton::clicked, this, &TFormLogErroSistema::Excluir);
    connect(testar, &QPushButton::clicked, this, &TFormLogErroSistema::Testar);
    connect(atualizar, &QPushButton::clicked, this, &TFormLogErroSistema::Atualizar);
    connect(limpar, &QPushButton::clicked, this, &TFormLogErroSistema::Limpar);
    // Each change of current row in log refreshes the read-only detail fields.
    connect(log, &ConjuntoRegistros::mudou, this, &TFormLogErroSistema::mostraLinha);

    auto *esquerda = new QVBoxLayout;
    auto *linhaTotal = new QHBoxLayout;
    linhaTotal->addWidget(new QLabel(QStringLiteral("Total:")));
    linhaTotal->addWidget(total, 1);
    esquerda->addLayout(linhaTotal);
    esquerda->addWidget(codigos, 1);
    auto *corpo = new QHBoxLayout;
    corpo->addLayout(esquerda);
    corpo->addLayout(detalhe, 1);
    auto *l = new QVBoxLayout(p);
    l->addLayout(corpo, 1);
    l->addLayout(botoes);
    return p;
}

// Reads the label set by the last Atualizar, so it is 0 when the log could not be opened.
int TFormLogErroSistema::Total() const { return total->text().toInt(); }

void TFormLogErroSistema::Atualizar()
{
    // the user's name joined in (an empty one for a row without user)
    log->Abre(QStringLiteral("select L.*, U.Nome as UsuarioNome from LogErroSistema L\n"
                             "left join Usuarios U on U.CodUsuario = L.LESUsuario\n"
                             "order by L.LESData desc, L.LESCodigo desc"));
    // The query above lists the newest rows first, with LESCodigo breaking ties between rows of
    // the same date.
    log->CarregaTudo();
    // A log that failed to open shows 0 instead of a stale count.
    total->setText(QString::number(log->Aberto() ? log->Quantidade() : 0));
    // Called directly as well, so the details are refreshed even when loading emits no mudou.
    mostraLinha();
}

void TFormLogErroSistema::mostraLinha()
{
    // All fields go blank when the log is closed, is empty or has no current row.
    const bool tem = log->Aberto() && !log->Vazio() && log->Linha() >= 0;
    auto texto = [&](const char *c) { return tem ? log->Valor(QLatin1String(c)).toString() : QString(); };
    const QDateTime quando = tem ? Parametros::DataHora(log->Valor(QStringLiteral("LESData"))) : QDateTime();
    // An invalid or missing LESData leaves the field empty instead of showing a malformed date.
    data->setText(quando.isValid() ? quando.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString());
    usuario->setText(texto("UsuarioNome"));
    telaErro->setText(texto("LESTelaErro"));
    scriptErro->setPlainText(texto("LESScript"));
    mensagemErro->setPlainText(texto("LESMensagemErro"));
}

void TFormLogErroSistema::Excluir()
{
    if (!log->Aberto() || log->Vazio() || log->Linha() < 0)
        return;
    // The code is read before the confirmation dialog, so the row deleted is the one that was
    // current when the user was asked.
    const QString codigo = log->Valor(QStringLiteral("LESCodigo")).toString();
    if (!ConfirmaExclusao())
        return;
    // The list is reloaded only when the delete succeeds.
    if (ExecutaSql(QStringLiteral("delete from LogErroSistema where LESCodigo = 0") + codigo,
                   {.db = db, .tela = objectName()}))
        Atualizar();
}

void TFormLogErroSistema::Testar()
{
    if (!log->Aberto() || log->Vazio() || log->Linha() < 0)
        return;
    // Only copies the logged statement into the editor and switches tabs; nothing runs until
    // Retornar or Executar.
    script->setPlainText(log->Valor(QStringLiteral("LESScript")).toString());
    mostraConsole();
}

void TFormLogErroSistema::Limpar()
{
    // Uses the count on display, so an empty or unopened log asks nothing.
    if (Total() <= 0)
        return;
    if (!MsgConfirma(QStringLiteral("Deseja realmente limpar todo o histórico ?")))
        return;
    ExecutaSql(ConsoleSql::SqlLimpaLog(db), {.db = db, .tela = objectName()});
    // The list is reloaded whether or not the statement succeeded.
    Atualizar();
}

// --- "SQL Script Executor" ---------------------------------------------------------------

QWidget *TFormLogErroSistema::criaConsole()
{
    auto *p = new QWidget;
    p->setObjectName(QStringLiteral("tsScript"));
    script = new QPlainTextEdit(p);
    script->setObjectName(QStringLiteral("edtScript"));
    script->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixa(QStringLiteral("Monospace"));
    fixa.setStyleHint(QFont::TypeWriter);
    script->setFont(fixa);

    areaResultados = new QWidget(p);
    areaResultados->setObjectName(QStringLiteral("pnResultados"));
    resultados = new QTabWidget(areaResultados);
    resultados->setObjectName(QStringLiteral("pcResultados"));
    grade = new GradeSqlLivre;
    grade->setObjectName(QStringLiteral("grdResultados"));
    mensagens = new QPlainTextEdit;
    mensagens->setObjectName(QStringLiteral("edtMensagens"));
    mensagens->setReadOnly(true);
    mensagens->setFont(fixa);
    resultados->addTab(grade, QStringLiteral("Resultados"));
    resultados->addTab(mensagens, QStringLiteral("Mensagens"));
    auto *lr = new QVBoxLayout(areaResultados);
    lr->setContentsMargins(0, 0, 0, 0);
    lr->addWidget(resultados);
    // Write errors from the grid's own edits are shown in red on the Mensagens page.
    connect(grade, &GradeSqlLivre::falhaGravacao, this, [this](const QString &erro) {
        escreveMensagens({erro}, true);
        mostraResultados(mensagens);
    });

    auto *divisor = new QSplitter(Qt::Vertical, p);
    divisor->addWidget(script);
    divisor->addWidget(areaResultados);

    auto *retornar = botao(QStringLiteral("&Retornar (F3)"), QStringLiteral("btRetornar"), p);
    auto *executar = botao(QStringLiteral("E&xecutar (F7)"), QStringLiteral("btExecutar"), p);
    auto *r = botao(QStringLiteral("R"), QStringLiteral("btR"), p);
    r->setToolTip(QStringLiteral("Mostra / Oculta Resultados"));
    r->setMaximumWidth(28);
    connect(retornar, &QPushButton::clicked, this, &TFormLogErroSistema::Retornar);
    connect(executar, &QPushButton::clicked, this, &TFormLogErroSistema::Executar);
    connect(r, &QPushButton::clicked, this, &TFormLogErroSistema::MostraOcultaResultados);
    // F3 and F7 in either text area
    for (QWidget *w : {static_cast<QWidget *>(script), static_cast<QWidget *>(mensagens)}) {
        // WidgetShortcut makes each key work only while that text area has focus. Clicking the
        // buttons gives keys and mouse one code path.
        auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), w, nullptr, nullptr, Qt::WidgetShortcut);
        connect(f3, &QShortcut::activated, retornar, &QPushButton::click);
        auto *f7 = new QShortcut(QKeySequence(Qt::Key_F7), w, nullptr, nullptr, Qt::WidgetShortcut);
        connect(f7, &QShortcut::activated, executar, &QPushButton::click);
    }
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(retornar);
    botoes->addWidget(executar);
    botoes->addStretch(1);
    botoes->addWidget(r);
    auto *l = new QVBoxLayout(p);
    l->addWidget(divisor, 1);
    l->addLayout(botoes);
    return p;
}

void TFormLogErroSistema::mostraConsole()
{
    // The console page is found by its object name, the same name the tab-change handler tests.
    paginas->setCurrentWidget(paginas->findChild<QWidget *>(QStringLiteral("tsScript")));
    resultados->setCurrentIndex(0);
    script->setFocus();
}

void TFormLogErroSistema::MostraOcultaResultados() { areaResultados->setVisible(!areaResultados->isVisible()); }

void TFormLogErroSistema::mostraResultados(QWidget *pagina)
{
    areaResultados->setVisible(true);
    resultados->setCurrentWidget(pagina);
}

void TFormLogErroSistema::escreveMensagens(const QStringList &linhas, bool erro)
{
    emErro = erro;
    // The palette is rebuilt on every call, so a red error colour does not stay on later normal
    // messages.
    QPalette cores = mensagens->palette();
    cores.setColor(QPalette::Text, erro ? Qt::red : palette().color(QPalette::Text));
    mensagens->setPalette(cores);
    mensagens->setPlainText(linhas.join(QLatin1Char('\n')));
}

QStringList TFormLogErroSistema::iniciaExecucao()
{
    // Pending grid edits are written first, because the grid is about to be refilled or cleared.
    grade->GravaPendente();
    escreveMensagens({QStringLiteral("Executando...")}, false);
    // Lets "Executando..." paint before the statements run without handling clicks or keys, so a
    // second run cannot start meanwhile.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // no list of this window may hold a statement open under the console's
    ModeloRegistros::ConcluiLeituras(db);
    return ConsoleSql::DivideComandos(script->toPlainText());
}

void TFormLogErroSistema::mostraErro(const QString &erro, qint64 milissegundos)
{
    escreveMensagens({erro, QStringLiteral("Tempo de execução : ") + ConsoleSql::TempoDecorrido(milissegundos)}, true);
    mostraResultados(mensagens);
    script->setFocus();
}

void TFormLogErroSistema::Retornar()
{
    const QStringList comandos = iniciaExecucao();
    // One Execucao per run, so the time limits are lifted and the clock runs only for this call.
    ConsoleSql::Execucao execucao(db);
    QSqlQuery &q = execucao.Consulta();
    // what does not end in a result set is undone: such statements are for "Executar"
    if (!db.transaction())
        execucao.Falha(db.lastError().text());
    // If the transaction could not begin, Falha has already set the error and Executa runs
    // nothing.
    execucao.Executa(comandos);
    QString erro = execucao.Erro();
    // Only the last statement's result is checked. "update T set x = 1; select * from T" shows the
    // rows and commits the update, while a script ending in an update rolls everything back with
    // this message.
    if (erro.isEmpty() && (comandos.isEmpty() || !q.isSelect()))
        erro = QStringLiteral("O comando não retornou registros; para comandos sem retorno use \"Executar (F7)\".");
    if (erro.isEmpty()) {
        // Only a single statement is offered to TabelaUnica; with several statements the grid gets
        // an empty table name.
        grade->Mostra(q, comandos.size() == 1 ? ConsoleSql::TabelaUnica(comandos.first()) : QString(), db);
        // The properties are read before finish(), because finishing makes the query inactive and
        // IsActive would report that.
        const QStringList propriedades = execucao.Propriedades();
        q.finish();
        // The commit comes only after the rows were handed to the grid and the query was finished.
        if (!db.commit())
            erro = db.lastError().text();
        if (erro.isEmpty()) {
            const QString tempo = ConsoleSql::TempoDecorrido(execucao.Decorrido());
            escreveMensagens(QStringList{QStringLiteral("Registros retornados : ") + QString::number(grade->Linhas()),
                                         QStringLiteral("Tempo de execução    : ") + tempo, QString()}
                                 + propriedades,
                             false);
            mostraResultados(grade);
            return;
        }
    }
    // Every failure ends here, including a failed commit: the query is finished, the transaction
    // rolled back, the grid emptied and the error shown with the elapsed time.
    q.finish();
    db.rollback();
    grade->Limpa();
    mostraErro(erro, execucao.Decorrido());
}

void TFormLogErroSistema::Executar()
{
    if (!MsgConfirma(QStringLiteral("Deseja realmente executar esse comando ?")))
        return;
    const QStringList comandos = iniciaExecucao();
    ConsoleSql::Execucao execucao(db);
    // one statement after another, as the server takes a script (VACUUM cannot run
    // inside a transaction)
    if (!execucao.Executa(comandos)) {
        // Statements that ran before the failing one are not undone, because no transaction
        // surrounds this run.
        mostraErro(execucao.Erro(), execucao.Decorrido());
        return;
    }
    const QString tempo = ConsoleSql::TempoDecorrido(execucao.Decorrido());
    // Read before finish(), for the same reason as in Retornar.
    const QStringList propriedades = execucao.Propriedades();
    execucao.Consulta().finish();
    escreveMensagens(QStringList{QStringLiteral("Comando executado com sucesso."),
                                 QStringLiteral("Tempo de execução : ") + tempo, QString()}
                         + propriedades,
                     false);
    mostraResultados(mensagens);
}

// --- "Ferramentas" --------------------------------------------------------------------------

QWidget *TFormLogErroSistema::criaFerramentas()
{
    auto *p = new QWidget;
    p->setObjectName(QStringLiteral("tsFerramentas"));
    auto *l = new QVBoxLayout(p);
    auto *desempenho = botao(QStringLiteral("SQL x REDE - teste de performance"), QStringLiteral("btDesempenho"), p);
    // Runs TestaDesempenho on this connection with the argument 500 and a small count query.
    connect(desempenho, &QPushButton::clicked, this,
            [this] { TestaDesempenho(500, QStringLiteral("select count(1) from usuarios"), db); });
    l->addWidget(desempenho);
    const QList<std::tuple<QString, QString, ConsoleSql::Ferramenta>> scripts{
        {QStringLiteral("Uso de memória dos DBs"), QStringLiteral("btUsoMemoria"), ConsoleSql::Ferramenta::UsoMemoria},
        {QStringLiteral("Lista e Organiza Indices e PKs"), QStringLiteral("btIndices"), ConsoleSql::Ferramenta::IndicesPks},
        {QStringLiteral("Compactar banco de dados"), QStringLiteral("btCompactar"), ConsoleSql::Ferramenta::Compactar},
        {QStringLiteral("Alterar versão e/ou atualização"), QStringLiteral("btAlterarVersao"),
         ConsoleSql::Ferramenta::AlterarVersao},
    };
    for (const auto &[texto, nome, f] : scripts) {
        auto *b = botao(texto, nome, p);
        // f = f copies the enumerator, because a structured binding cannot be captured by name
        // before C++20.
        connect(b, &QPushButton::clicked, this, [this, f = f] {
            // Each tools button replaces the editor text with the script for this engine; nothing
            // is executed yet.
            script->setPlainText(ConsoleSql::Script(f, db));
            mostraConsole();
        });
        l->addWidget(b);
    }
    l->addStretch(1);
    return p;
}

void TFormLogErroSistema::closeEvent(QCloseEvent *evento)
{
    // Unsaved grid edits are written and the log is closed before the widget itself handles the
    // close.
    grade->GravaPendente();
    log->Fecha();
    QWidget::closeEvent(evento);
}
