#pragma once

#include "engine/core/EngineObject.h"
#include "engine/core/Events.h"
#include "engine/render/ShaderProgram.h"

#include <string>

// A shader effect: a program of the engine's built-in position, texture and
// colour vertex shader and a fragment shader file, with its uniforms. It
// listens for "event_renderer_recreated" (sent after the graphics context
// was lost and rebuilt) and then builds its program again from the kept
// fragment source, so every uniform value reaches the new program.
class zvShader : public zvengine::EngineObject {
public:
    zvShader();
    // True when the effect has its program.
    virtual bool init() { return true; }

    // Reads the fragment shader (through the search paths) and makes the
    // program. False, and no program, when the file is missing or empty.
    bool initShaderState(const std::string& fragmentFile);
    // The program again from the built-in vertex shader and the kept source.
    void reloadProgram();

    zvengine::ShaderProgram* getProgram() const { return m_pProgram.get(); }
    const std::string& getFragmentSource() const { return m_FragmentSource; }

protected:
    ~zvShader() override;

private:
    zvengine::RefPtr<zvengine::ShaderProgram> m_pProgram;
    std::string m_FragmentSource;
    zvengine::RefPtr<zvengine::CustomListener> m_pListener;
};

// The outline: "shader/outline.fsh" with a red outline colour, radius 0.02
// and threshold 1.75.
class ZVShaderOutline : public zvShader {
public:
    static constexpr const char* kFragmentFile = "shader/outline.fsh";

    // Null when the fragment shader is missing.
    static ZVShaderOutline* create();
    bool init() override;
};

// The grey scale: "shader/greyscale.fsh", no uniforms of its own.
class ZVShaderGreyScale : public zvShader {
public:
    static constexpr const char* kFragmentFile = "shader/greyscale.fsh";

    static ZVShaderGreyScale* create();
    bool init() override;
};
