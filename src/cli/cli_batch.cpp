// The parent's half of a batch: starts the children, at most N at once, forwards
// what they print, draws one progress display, relays overwrite questions one at
// a time, and passes Ctrl-C and SIGTERM on to every child.
#include "cli/cli_batch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/cli_batch_display.h"
#include "cli/cli_commands.h"

namespace cw::cli {

namespace {

namespace fs = std::filesystem;

// Gives the child's --overwrite value; opCancel, and any value the switch does not name, map to
// "cancel".
const char* PolicyName(TOverwritePolicy policy) {
  switch (policy) {
    case opAsk:
      return "ask";
    case opAll:
      return "all";
    case opSkip:
      return "skip";
    case opCancel:
      break;
  }
  return "cancel";
}

// One video of the batch and, while it runs, the pipes to its process.
struct TJob {
  // A job goes from jsWaiting to jsRunning on a successful start, and to jsDone on exit or on a
  // failed start. It never goes back.
  enum TState { jsWaiting, jsRunning, jsDone };
  std::string Video;
  TState State = jsWaiting;
  pid_t Pid = -1;
  // -1 marks an end that is closed or was never opened. Wait skips streams below 0, and a job
  // finishes once Out, Err and Reports are all closed.
  int Out = -1, Err = -1, Reports = -1, Answers = -1;  // the parent's ends
  std::string OutRest, ErrRest, ReportRest;            // what came after the last line break
  double Fraction = 0;
  // Set once ForwardInterrupt has signalled the child, so the signal goes only once and a death by
  // it is not reported.
  bool Signalled = false;
  bool Succeeded = false;
};

// Puts `fd` at `target` in a child about to exec, the descriptor kept open across it.
void MoveTo(int fd, int target) {
  // The pipes are made close-on-exec. When the end already has the target number, dup2 would
  // change nothing and keep that flag, so the flag is cleared directly; otherwise dup2 gives a
  // copy without it.
  if (fd == target) fcntl(fd, F_SETFD, 0);
  else dup2(fd, target);
}

class TBatch {
 public:
  explicit TBatch(const TBatchRequest& request)
      : FRequest(request),
        FJobs(request.Jobs > 0 ? request.Jobs : DefaultJobCount(request.Videos.size())),
        FDisplay(!request.Quiet && isatty(STDERR_FILENO), static_cast<int>(request.Videos.size())) {
    FAll.resize(request.Videos.size());
    for (size_t i = 0; i < FAll.size(); ++i) FAll[i].Video = request.Videos[i];
  }

  int Run();

 private:
  bool Ready(size_t index) const;
  int Running() const;
  void StartReady();
  void Start(size_t index);
  void Fail(TJob& job, const std::string& message);
  void ForwardInterrupt();
  void Wait();
  void Read(TJob& job, int& fd, std::string& rest, void (TBatch::*line)(TJob&, const std::string&));
  void OnOut(TJob& job, const std::string& line);
  void OnErr(TJob& job, const std::string& line);
  void OnReport(TJob& job, const std::string& line);
  void Answer(TJob& job, int promptMode, const std::string& file);
  void Finish(TJob& job);
  void ShowProgress();
  int Summary();

  const TBatchRequest& FRequest;
  const int FJobs;
  TBatchDisplay FDisplay;
  std::vector<TJob> FAll;
  std::string FResultFolder;
  bool FReplaceAll = false;
};

int TBatch::Run() {
  InstallInterruptHandler();
  // Each round either forwards an interrupt or starts what may start, then waits up to 100 ms for
  // output and redraws. After an interrupt no new child starts, so the loop ends once the
  // signalled children have exited.
  for (;;) {
    if (Interrupted()) ForwardInterrupt();
    else StartReady();
    if (Running() == 0) break;
    Wait();
    ShowProgress();
  }
  return Summary();
}

// A video waits for every earlier one whose results could bear its names: it then
// sees their files, and the overwrite rules decide.
bool TBatch::Ready(size_t index) const {
  // For example, while video 1 still runs and may share names with video 3, video 3 waits even as
  // video 2 starts.
  for (size_t earlier = 0; earlier < index; ++earlier)
    if (FAll[earlier].State != TJob::jsDone &&
        ResultsMayShareNames(FAll[earlier].Video, FAll[index].Video, FRequest.Stills))
      return false;
  return true;
}

int TBatch::Running() const {
  int running = 0;
  for (const TJob& job : FAll) running += job.State == TJob::jsRunning;
  return running;
}

void TBatch::StartReady() {
  // Running is counted afresh at each step, so at most FJobs children run, and a failed start,
  // which marks its job done, leaves room for the next.
  for (size_t i = 0; i < FAll.size() && Running() < FJobs; ++i)
    if (FAll[i].State == TJob::jsWaiting && Ready(i)) Start(i);
}

void TBatch::Start(size_t index) {
  TJob& job = FAll[index];
  // The child runs this program's convert subcommand quietly, with the batch's overwrite policy
  // and its own index, followed by the request's common arguments.
  std::vector<std::string> arguments = {
      "clipweaver-cli",     "convert", "-q", "--overwrite", PolicyName(FRequest.Overwrite), "--batch-item",
      std::to_string(index)};
  arguments.insert(arguments.end(), FRequest.Arguments.begin(), FRequest.Arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int out[2], err[2], reports[2], answers[2];
  // Close-on-exec keeps a child from inheriting other children's pipe ends; MoveTo carries over
  // only its own four.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 || pipe2(reports, O_CLOEXEC) != 0 ||
      pipe2(answers, O_CLOEXEC) != 0)
    return Fail(job, std::string("cannot start: ") + std::strerror(errno));
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    // A child outlives no parent: it is told to stop and removes its partial files.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // This catches a parent that died before prctl took effect, and the child then exits at once.
    if (getppid() != parent) _exit(143);
    MoveTo(answers[0], STDIN_FILENO);
    MoveTo(out[1], STDOUT_FILENO);
    MoveTo(err[1], STDERR_FILENO);
    MoveTo(reports[1], kReportFd);
    // /proc/self/exe runs this same executable again, however it was started.
    execv("/proc/self/exe", argv.data());
    // Exit code 127 after a failed exec is what Finish reports as a conversion that could not be
    // started.
    _exit(127);
  }
  // The parent drops the child's ends so that the child's exit closes the last writers and the
  // reads see end of file.
  close(out[1]);
  close(err[1]);
  close(reports[1]);
  close(answers[0]);
  if (child < 0) {
    for (int fd : {out[0], err[0], reports[0], answers[1]}) close(fd);
    return Fail(job, std::string("cannot start: ") + std::strerror(errno));
  }
  job.State = TJob::jsRunning;
  job.Pid = child;
  job.Out = out[0];
  job.Err = err[0];
  job.Reports = reports[0];
  job.Answers = answers[1];
}

void TBatch::Fail(TJob& job, const std::string& message) {
  FDisplay.PrintMessage(job.Video + ": " + message);
  job.State = TJob::jsDone;
}

void TBatch::ForwardInterrupt() {
  // The same signal goes to every running child that has not yet had it.
  const int signal = InterruptedExitCode() - 128;
  for (TJob& job : FAll) {
    if (job.State != TJob::jsRunning || job.Signalled) continue;
    kill(job.Pid, signal);
    job.Signalled = true;
  }
}

// Waits a moment for any child to print, and takes what came.
void TBatch::Wait() {
  struct TSource {
    TJob* Job;
    int* Fd;
    std::string* Rest;
    void (TBatch::*Line)(TJob&, const std::string&);
  };
  std::vector<pollfd> polls;
  std::vector<TSource> sources;
  for (TJob& job : FAll) {
    if (job.State != TJob::jsRunning) continue;
    const TSource streams[] = {{&job, &job.Out, &job.OutRest, &TBatch::OnOut},
                               {&job, &job.Err, &job.ErrRest, &TBatch::OnErr},
                               {&job, &job.Reports, &job.ReportRest, &TBatch::OnReport}};
    for (const TSource& source : streams) {
      if (*source.Fd < 0) continue;
      polls.push_back({*source.Fd, POLLIN, 0});
      sources.push_back(source);
    }
  }
  // The wait is at most 100 ms. On a timeout or an error nothing is read, and only the finish
  // check below runs.
  if (poll(polls.data(), polls.size(), 100) > 0) {
    for (size_t i = 0; i < polls.size(); ++i)
      if (polls[i].revents != 0) Read(*sources[i].Job, *sources[i].Fd, *sources[i].Rest, sources[i].Line);
  }
  // A child is reaped only after all three of its output streams have reached end of file.
  for (TJob& job : FAll)
    if (job.State == TJob::jsRunning && job.Out < 0 && job.Err < 0 && job.Reports < 0) Finish(job);
}

void TBatch::Read(TJob& job, int& fd, std::string& rest, void (TBatch::*line)(TJob&, const std::string&)) {
  char buffer[4096];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  // An interrupted or not-ready read leaves the descriptor open for the next poll.
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // End of file or an error closes this stream, and an unfinished last line is still passed on.
  if (got <= 0) {
    close(fd);
    fd = -1;
    if (!rest.empty()) (this->*line)(job, rest);
    rest.clear();
    return;
  }
  rest.append(buffer, static_cast<size_t>(got));
  // For example, rest "a\nb" hands on the line "a" and keeps "b" for the next read.
  for (size_t end; (end = rest.find('\n')) != std::string::npos;) {
    const std::string text = rest.substr(0, end);
    rest.erase(0, end + 1);
    (this->*line)(job, text);
  }
}

void TBatch::OnOut(TJob&, const std::string& line) {
  // The first result path printed fixes the folder the summary names, with a trailing slash; later
  // results do not change it.
  if (FResultFolder.empty()) FResultFolder = fs::path(line).parent_path().string() + "/";
  FDisplay.PrintFile(line);
}

void TBatch::OnErr(TJob& job, const std::string& line) { FDisplay.PrintMessage(job.Video + ": " + line); }

void TBatch::OnReport(TJob& job, const std::string& line) {
  // A report line is a kind word and the rest: "progress 0.25" sets the fraction to 0.25, "ask 2
  // name.mp4" asks with prompt mode 2 about "name.mp4", and other kinds are ignored.
  const size_t space = line.find(' ');
  const std::string kind = line.substr(0, space);
  const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
  if (kind == "progress") {
    job.Fraction = std::strtod(rest.c_str(), nullptr);
  } else if (kind == "ask") {
    const size_t name = rest.find(' ');
    Answer(job, std::atoi(rest.c_str()), name == std::string::npos ? std::string() : rest.substr(name + 1));
  }
}

// One question at a time reaches the terminal; "Replace all" holds for the rest of
// the batch. Cancel stops the video that asked, as in a single conversion.
void TBatch::Answer(TJob& job, int promptMode, const std::string& file) {
  // The default answer cancels, and it stands after an interrupt, so the child then receives "c".
  TOverwriteAnswer answer{false, false, true};
  if (FReplaceAll) {
    // Under replace-all, a four-answer prompt gets "a" and any other prompt gets "r".
    answer = {true, promptMode == kPromptFourAnswers, false};
  } else if (!Interrupted()) {
    // The progress display is cleared so the question stands alone on the terminal.
    FDisplay.Clear();
    TOverwriteQuestion question;
    question.PromptMode = promptMode;
    question.FileName = question.Text = question.Hint = file;
    answer = AnswerByPolicy(FRequest.Overwrite, question);
    FReplaceAll = answer.YesToAll;
  }
  // One letter and a line break per answer, in this precedence: all, replace, cancel, skip.
  const char* letter = answer.YesToAll ? "a\n" : answer.Confirmed ? "r\n" : answer.Cancelled ? "c\n" : "s\n";
  if (write(job.Answers, letter, 2) != 2) {
    // The child is gone; its end is read from its other pipes.
  }
}

void TBatch::Finish(TJob& job) {
  int status = 0;
  // The wait is retried when a signal interrupts it.
  while (waitpid(job.Pid, &status, 0) < 0 && errno == EINTR) {
  }
  close(job.Answers);
  job.Answers = -1;
  job.State = TJob::jsDone;
  // Only a zero exit counts as success; a signal death or a non-zero code puts the video in the
  // summary's failure list.
  job.Succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  // A death by the signal the batch forwarded is not reported; other signals are.
  if (WIFSIGNALED(status) && !job.Signalled)
    FDisplay.PrintMessage(job.Video + ": stopped by signal " + std::to_string(WTERMSIG(status)) + " (" +
                          strsignal(WTERMSIG(status)) + ")");
  else if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
    FDisplay.PrintMessage(job.Video + ": the conversion could not be started");
}

void TBatch::ShowProgress() {
  double progress = 0;
  int finished = 0;
  for (const TJob& job : FAll) {
    finished += job.State == TJob::jsDone;
    // A done job counts 1 and a running one its last reported fraction: with three videos, one
    // done and one at 0.5 give 1.5.
    progress += job.State == TJob::jsDone ? 1 : job.State == TJob::jsRunning ? job.Fraction : 0;
  }
  FDisplay.SetProgress(progress, finished, Running());
  FDisplay.Draw();
}

int TBatch::Summary() {
  ShowProgress();
  FDisplay.End();
  // After an interrupt the summary returns the interrupt's exit code and lists no failures.
  if (Interrupted()) return InterruptedExitCode();
  std::string failed;
  int failures = 0;
  for (const TJob& job : FAll) {
    if (job.Succeeded) continue;
    failed += (failures++ > 0 ? ", " : "") + job.Video;
  }
  // The folder is taken from the first result printed, so it is empty when no child printed a
  // result.
  if (!FResultFolder.empty() && !FRequest.Quiet) FDisplay.PrintMessage("Output folder: " + FResultFolder);
  if (failures == 0) return 0;
  FDisplay.PrintMessage(std::to_string(failures) + " of " + std::to_string(FAll.size()) +
                        " videos not converted: " + failed);
  return kExitFailure;
}

}  // namespace

// Runs the whole batch and returns Summary's exit code: 0, kExitFailure, or the interrupt's code.
int RunBatch(const TBatchRequest& request) { return TBatch(request).Run(); }

}  // namespace cw::cli
