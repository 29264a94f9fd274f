// The program's step pass, which shares its searches between two threads,
// against the plain pass that takes one unit after another: the same units,
// the same stored paths and the same draws, pass after pass.
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "test_support.h"
#include "units/movement.h"
#include "units/unit_table.h"
#include "world/overworld_map.h"
#include "world/planes.h"
#include "world/random.h"

namespace {

// Allocations through operator new while counting is on, from any thread.
std::atomic<bool> counting_allocations{false};
std::atomic<int64_t> allocations{0};

// Out of line, so that the compiler does not pair a delete of the tests with
// a new it saw and warn that free does not match it.
[[gnu::noinline]] void release_block(void* block)
{
    std::free(block);
}

}  // namespace

// Every form of new and delete is replaced together, so that each block is
// taken and given back by the same pair (the sanitizers check the pairs).
void* operator new(std::size_t size)
{
    if (counting_allocations) allocations += 1;
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (counting_allocations) allocations += 1;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept
{
    return operator new(size, nothrow);
}
void operator delete(void* block) noexcept
{
    release_block(block);
}
void operator delete[](void* block) noexcept
{
    release_block(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    release_block(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    release_block(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    release_block(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    release_block(block);
}

namespace {

// Everything a pass can change that anyone reads afterwards, as numbers.
std::vector<int64_t> observable_state()
{
    std::vector<int64_t> state;
    const path_search& s = *game.pathfinder;
    for (int32_t u = 0; u < game.unit_capacity; ++u) {
        const unit_record& unit = game.unit_table[u];
        for (const int64_t field :
             {int64_t(unit.alive), int64_t(unit.x), int64_t(unit.y), int64_t(unit.level),
              int64_t(unit.target_x), int64_t(unit.target_y), int64_t(unit.waypoint_x),
              int64_t(unit.waypoint_y), int64_t(unit.next_x), int64_t(unit.next_y), int64_t(unit.has_order),
              int64_t(unit.move_phase), int64_t(s.path_length[u]), int64_t(s.path_step[u]),
              int64_t(s.path_goal_x[u]), int64_t(s.path_goal_y[u])})
            state.push_back(field);
        for (int32_t k = 0; k < s.path_length[u]; ++k) {
            state.push_back(s.path_x[size_t(u) * path_store_capacity + k]);
            state.push_back(s.path_y[size_t(u) * path_store_capacity + k]);
        }
    }
    state.push_back(next_random());
    return state;
}

class step_pass_test : public state_test {
protected:
    void SetUp() override
    {
        state_test::SetUp();
        set_data_folder(TARNWICK_DATA);
        load_overworld(8, 3);
        build_coarse_planes();
    }
    // Seeds the units afresh and runs frames 0 to the given frame's passes as
    // the main loop does, with the given form of the step pass.
    std::vector<std::vector<int64_t>> run_passes(void (*pass)(), int32_t last_frame)
    {
        std::memset(game.unit_table, 0, sizeof(unit_record) * size_t(game.unit_capacity));
        path_search& s = *game.pathfinder;
        for (int32_t u = 0; u < game.unit_capacity; ++u) {
            s.path_step[u] = no_path;
            s.path_length[u] = s.path_goal_x[u] = s.path_goal_y[u] = 0;
        }
        seed_random(1);
        seed_units();
        issue_move_order(1, 40, 40);  // unit 1 too, across the level
        std::vector<std::vector<int64_t>> states;
        for (int32_t frame = 0; frame <= last_frame; frame += 10) {
            pass();
            if (frame % 100 == 0) wander_units();
            // Each comparison takes one draw, the same in both runs.
            states.push_back(observable_state());
        }
        return states;
    }
};

TEST_F(step_pass_test, shared_searches_leave_what_the_one_by_one_pass_leaves)
{
    const auto plain = run_passes(advance_units_one_by_one, 400);
    const auto shared = run_passes(advance_units, 400);
    ASSERT_EQ(plain.size(), shared.size());
    for (size_t pass = 0; pass < plain.size(); ++pass) {
        ASSERT_EQ(plain[pass].size(), shared[pass].size()) << "after the pass of frame " << pass * 10;
        for (size_t i = 0; i < plain[pass].size(); ++i)
            ASSERT_EQ(plain[pass][i], shared[pass][i])
                << "entry " << i << " after the pass of frame " << pass * 10;
    }
}

TEST_F(step_pass_test, a_pass_allocates_nothing)
{
    // Frame 0's pass, where every seeded unit plans at once, shares its
    // searches with the second thread; frames 10 and 20 take one cell each.
    seed_random(1);
    seed_units();
    wander_units();
    for (int pass = 0; pass < 3; ++pass) {
        allocations = 0;
        counting_allocations = true;
        advance_units();
        counting_allocations = false;
        EXPECT_EQ(allocations, 0) << "pass " << pass;
    }
    int32_t walking = 0;
    for (int32_t u = 2; u <= 255; ++u) walking += game.unit_table[u].move_phase == 1;
    EXPECT_GT(walking, 100) << "the passes planned and walked";
}

#ifdef __linux__
// The threads of this process now, as the kernel lists them.
int thread_count()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

TEST_F(step_pass_test, the_helper_thread_lives_from_start_to_stop)
{
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core: the passes run on the main thread";
    const int with_helper = thread_count();
    stop_step_passes();
    EXPECT_EQ(thread_count(), with_helper - 1) << "stopping the passes ends their thread";
    start_step_passes();
    EXPECT_EQ(thread_count(), with_helper);
}
#endif

#ifndef _WIN32
TEST_F(step_pass_test, a_process_may_end_while_the_passes_still_run)
{
    // A fatal error (no memory for a table) ends the program with exit(),
    // without releasing the state: the second thread must not hold the end.
    // The child has the state made for this test, its helper waiting.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) std::exit(7);
    int status = 0;
    pid_t ended = 0;
    for (int tries = 0; tries < 200 && ended == 0; ++tries) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0) usleep(50000);
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    EXPECT_EQ(ended, child) << "the process did not end within ten seconds";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
}
#endif

}  // namespace
