/* A session manager of the X session protocol, for the drives: clients
 * connect through the address it prints first ("SESSION_MANAGER=..."), and
 * once the file named as its second argument exists it asks each of them to
 * save itself for a shut-down that allows interaction. What the clients
 * answer is written, one event a line, to the file named first:
 * "registered", "save-yourself", "interact-request", "interact-done N" (N 1:
 * the client cancels the shut-down), "save-yourself-done N" (N 1: success),
 * "shutdown-cancelled", "closed". It runs until it is killed. Built for the
 * tests only, never installed. */
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <unistd.h>

/* Bounds both arrays below. Neither count goes down when a connection ends, so it limits the
   clients taken over the whole run, not those connected at one time. */
#define MAX_CLIENTS 8

static FILE* g_log;
/* A closed client leaves NULL in its slot, so each loop over the array tests for NULL. */
static SmsConn g_clients[MAX_CLIENTS];
static int g_nclients;
static IceConn g_ice[MAX_CLIENTS]; /* the connections accepted, clients or not yet */
static int g_nice;
/* Set by on_interact_done, read by on_save_done and never reset. */
static int g_cancelled; /* a client cancelled the shut-down */
static int g_asked;     /* the save-yourself was sent */

/* A negative n stands for an event without a number: note("closed", -1) writes "closed",
   note("interact-done", 0) writes "interact-done 0". The flush matters because the process ends by
   being killed, which would lose buffered lines, and it lets a reader follow the log as it grows. */
static void note(const char* what, int n)
{
    if (n >= 0) fprintf(g_log, "%s %d\n", what, n);
    else fprintf(g_log, "%s\n", what);
    fflush(g_log);
}

/* Passed to SmsInitialize and set on each listening socket, so that a client without
   authentication data is let in whatever its host. */
static Bool any_host(char* host)
{
    (void)host;
    return True;
}

static Status on_register(SmsConn c, SmPointer data, char* previous)
{
    (void)data;
    if (previous) free(previous);
    char* id = SmsGenerateClientID(c);
    /* A client that names a previous ID is given a new one all the same. If no ID could be
       generated, the literal is sent, and free(id) then gets NULL, which does nothing. */
    SmsRegisterClientReply(c, id ? id : (char*)"fake");
    free(id);
    note("registered", -1);
    return 1;
}

static void on_interact_request(SmsConn c, SmPointer data, int dialog)
{
    (void)data;
    (void)dialog;
    note("interact-request", -1);
    /* Granted at once, without a queue: two clients that ask may interact at the same time. */
    SmsInteract(c);
}

static void on_interact_done(SmsConn c, SmPointer data, Bool cancel)
{
    (void)c;
    (void)data;
    note("interact-done", cancel ? 1 : 0);
    /* Only remembered here; the cancellation goes out once this client reports its save done. A
       cancelling client thus logs "interact-done 1", "save-yourself-done N", "shutdown-cancelled",
       in that order. */
    if (cancel) g_cancelled = 1;
}

static void on_save_request(SmsConn c, SmPointer data, int type, Bool shutdown, int style, Bool fast,
                            Bool global)
{
    (void)c, (void)data, (void)type, (void)shutdown, (void)style, (void)fast, (void)global;
}

static void on_phase2_request(SmsConn c, SmPointer data)
{
    (void)data;
    /* Phase 2 is granted without waiting for the other clients to finish their first phase. */
    SmsSaveYourselfPhase2(c);
}

static void on_save_done(SmsConn c, SmPointer data, Bool success)
{
    (void)data;
    note("save-yourself-done", success ? 1 : 0);
    if (g_cancelled) {
        SmsShutdownCancelled(c);
        note("shutdown-cancelled", -1);
    }
}

static void on_close(SmsConn c, SmPointer data, int count, char** reasons)
{
    (void)data;
    SmFreeReasons(count, reasons);
    for (int i = 0; i < g_nclients; i++)
        if (g_clients[i] == c) g_clients[i] = NULL;
    /* The ICE connection has to be fetched before SmsCleanUp, which frees c. */
    IceConn ice = SmsGetIceConnection(c);
    SmsCleanUp(c);
    /* Without negotiation IceCloseConnection does not ask the other side whether it agrees to
       close. */
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    /* Only the pointer's value is compared. Clearing the slot keeps main from selecting on a
       connection that is gone. */
    for (int i = 0; i < g_nice; i++)
        if (g_ice[i] == ice) g_ice[i] = NULL;
    note("closed", -1);
}

static void on_set_properties(SmsConn c, SmPointer data, int n, SmProp** props)
{
    (void)c, (void)data;
    /* The callback owns what it is handed: each property, then the array itself. */
    for (int i = 0; i < n; i++) SmFreeProperty(props[i]);
    free(props);
}

static void on_delete_properties(SmsConn c, SmPointer data, int n, char** names)
{
    (void)c, (void)data;
    for (int i = 0; i < n; i++) free(names[i]);
    free(names);
}

static void on_get_properties(SmsConn c, SmPointer data)
{
    (void)data;
    SmsReturnProperties(c, 0, NULL);
}

static Status on_new_client(SmsConn c, SmPointer data, unsigned long* mask, SmsCallbacks* cb, char** failure)
{
    (void)data;
    (void)failure;
    /* Returning 0 refuses the client. */
    if (g_nclients >= MAX_CLIENTS) return 0;
    g_clients[g_nclients++] = c;
    /* Zeroing also leaves every manager_data null; the callbacks ignore their data argument and
       work on the globals. */
    memset(cb, 0, sizeof *cb);
    cb->register_client.callback = on_register;
    cb->interact_request.callback = on_interact_request;
    cb->interact_done.callback = on_interact_done;
    cb->save_yourself_request.callback = on_save_request;
    cb->save_yourself_phase2_request.callback = on_phase2_request;
    cb->save_yourself_done.callback = on_save_done;
    cb->close_connection.callback = on_close;
    cb->set_properties.callback = on_set_properties;
    cb->delete_properties.callback = on_delete_properties;
    cb->get_properties.callback = on_get_properties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    return 1;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: fake_session_manager LOG TRIGGER\n");
        return 2;
    }
    g_log = fopen(argv[1], "w");
    if (!g_log) return 2;
    char err[256];
    IceListenObj* listen = NULL;
    int nlisten = 0;
    if (!SmsInitialize("fakesm", "1.0", on_new_client, NULL, any_host, sizeof err, err) ||
        !IceListenForConnections(&nlisten, &listen, sizeof err, err)) {
        fprintf(stderr, "fake_session_manager: %s\n", err);
        return 1;
    }
    for (int i = 0; i < nlisten; i++) IceSetHostBasedAuthProc(listen[i], any_host);
    char* ids = IceComposeNetworkIdList(nlisten, listen);
    printf("SESSION_MANAGER=%s\n", ids);
    /* Standard output is buffered when it is a pipe, and whoever starts the program waits for this
       address. */
    fflush(stdout);
    free(ids);
    for (;;) {
        fd_set fds;
        /* select overwrites the set, so it is rebuilt on each pass. With descriptors 3, 4 and 7,
           top ends as 7 and select is given 8. */
        FD_ZERO(&fds);
        int top = -1;
        for (int i = 0; i < nlisten; i++) {
            int fd = IceGetListenConnectionNumber(listen[i]);
            FD_SET(fd, &fds);
            if (fd > top) top = fd;
        }
        for (int i = 0; i < g_nice; i++)
            if (g_ice[i]) {
                int fd = IceConnectionNumber(g_ice[i]);
                FD_SET(fd, &fds);
                if (fd > top) top = fd;
            }
        /* The 100 ms limit makes the loop look for the trigger file even when no client sends
           anything. */
        struct timeval wait = {0, 100000};
        int n = select(top + 1, &fds, NULL, NULL, &wait);
        if (n > 0) {
            for (int i = 0; i < nlisten; i++)
                if (FD_ISSET(IceGetListenConnectionNumber(listen[i]), &fds)) {
                    IceAcceptStatus status;
                    IceConn c = IceAcceptConnection(listen[i], &status);
                    /* the connection is set up by the messages that follow */
                    while (c && IceConnectionStatus(c) == IceConnectPending)
                        if (IceProcessMessages(c, NULL, NULL) == IceProcessMessagesIOError) break;
                    /* Only a connection whose set-up succeeded is kept; on_new_client enters it in
                       g_clients later, when its session messages are processed. */
                    if (c && IceConnectionStatus(c) == IceConnectAccepted && g_nice < MAX_CLIENTS)
                        g_ice[g_nice++] = c;
                }
            /* A connection accepted just above was not in the set given to select, so its messages
               wait for the next pass. */
            for (int i = 0; i < g_nice; i++)
                if (g_ice[i] && FD_ISSET(IceConnectionNumber(g_ice[i]), &fds))
                    if (IceProcessMessages(g_ice[i], NULL, NULL) == IceProcessMessagesIOError) g_ice[i] = NULL;
        }
        /* Asked once per run: a client that connects later gets no request. The event is logged
           once, however many clients were asked, even none. */
        if (!g_asked && access(argv[2], F_OK) == 0) {
            for (int i = 0; i < g_nclients; i++)
                if (g_clients[i]) SmsSaveYourself(g_clients[i], SmSaveBoth, True, SmInteractStyleAny, False);
            g_asked = 1;
            note("save-yourself", -1);
        }
    }
}
