#include "app/StandardError.h"

#include "app/LogOutput.h"

#include <unistd.h>

#include <iostream>
#include <mutex>
#include <streambuf>

namespace sorvik::standardError
{
namespace
{
    struct Output
    {
        void write (const char* data, std::size_t size)
        {
            const std::lock_guard held (lock);
            output.write (data, size);
        }

        std::mutex lock;
        LogOutput output{STDERR_FILENO, logPatience};
    };

    /** Made at the first message, and never destroyed: the framework may write while the program ends. */
    Output& output()
    {
        static auto* const made = new Output;
        return *made;
    }

    /** std::cerr's buffer: each piece it is given goes to the output at once. */
    class Passing : public std::streambuf
    {
    protected:
        int_type overflow (int_type c) override
        {
            if (traits_type::eq_int_type (c, traits_type::eof()))
                return traits_type::not_eof (c);
            const char one = traits_type::to_char_type (c);
            output().write (&one, 1);
            return c;
        }

        std::streamsize xsputn (const char* data, std::streamsize size) override
        {
            output().write (data, static_cast<std::size_t> (size));
            return size;
        }
    };
} // namespace

void say (const std::string& line)
{
    const auto text = line + "\n";
    output().write (text.data(), text.size());
}

void takeFrameworkMessages()
{
    static auto* const buffer = new Passing;
    std::cerr.rdbuf (buffer);
}
} // namespace sorvik::standardError
