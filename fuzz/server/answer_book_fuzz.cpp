// Whatever the answers file says, it is refused with a reason or every answer built from it is
// a JSON object: no stack overflow, however deep the nesting.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <rapidjson/document.h>

#include "server/answer_book.h"

namespace {

void requireJsonObject(const std::string& text) {
    rapidjson::Document answer;
    answer.Parse(text.c_str(), text.size());
    if (answer.HasParseError() || !answer.IsObject())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string json(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto book = server::AnswerBook::parse(json, error);
    if (!book) {
        if (error.empty())
            std::abort();  // a refusal always says why
        return 0;
    }
    requireJsonObject(book->serverTimeAnswer(1'767'225'600'000));
    requireJsonObject(book->adSettingsAnswer());
    for (const char* method : {"getUserInfo", "userBuy", "getFarmInfo", "", "\xff"}) {
        if (const auto answer = book->commandAnswer(method, "7"))
            requireJsonObject(*answer);
    }
    return 0;
}
