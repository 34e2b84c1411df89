#pragma once

#include "engine/core/Node.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteFrame.h"

#include <string>
#include <typeinfo>

namespace zvengine {

class ShaderProgram;

// A node that draws one picture: a sprite frame of a texture (a whole
// picture file, a rectangle of one, or a named frame of the frame cache),
// tinted by its displayed colour and opacity, with its own program and
// blending. Its content size is the frame's untrimmed size; a content size
// set afterwards stretches the picture to it (a new frame resets it). The
// anchor starts at the centre. A sprite without a frame draws nothing.
class Sprite : public Node {
public:
    static Sprite* create();
    // Null when the file is missing or no picture.
    static Sprite* create(const std::string& file);
    // A rectangle of the picture (pixels, top-left origin).
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    static Sprite* createWithFrame(SpriteFrame* frame);
    // Null when the frame cache has no frame of that name.
    static Sprite* createWithFrameName(const std::string& name);

    bool init() override;
    const char* kindName() const override { return "Sprite"; }

    // The same for classes derived from Sprite (made with create<T>()):
    // false, and the sprite unchanged, when the picture is not there.
    bool initPicture(const std::string& file);
    bool initPicture(const std::string& file, const Rect& rect);
    bool initWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture, const Rect& rect);
    bool initWithFrame(SpriteFrame* frame);
    bool initWithFrameName(const std::string& name);

    // Shows the frame; null empties the sprite.
    void setFrame(SpriteFrame* frame);
    // False, and nothing changes, when the cache has no such frame.
    bool setFrame(const std::string& name);
    SpriteFrame* getFrame() const { return m_pFrame.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame && frame == m_pFrame.get(); }
    // The whole texture, or a rectangle of the current texture.
    void setTexture(Texture* texture);
    void setTextureRect(const Rect& rect);
    Texture* getTexture() const { return m_pFrame ? m_pFrame->getTexture() : nullptr; }

    // Null: the built-in texture-and-colour program.
    void setProgram(ShaderProgram* program);
    ShaderProgram* getProgram() const { return m_pProgram.get(); }
    void setBlendFunc(BlendFunc blend) { m_Material.blend = blend; }
    BlendFunc getBlendFunc() const { return m_Material.blend; }
    const Material& getMaterial() const { return m_Material; }

    void setContentSize(const Size& size) override;
    void draw(FrameRenderer& renderer, const Mat4& transform) override;

    // The quad in the sprite's own space, coloured as it would draw now.
    Quad getQuad() const;

protected:
    ~Sprite() override;
    // The class whose sprites draw their quad and nothing else, so the visit
    // may pass them over on the quad's bounds without calling draw(): only
    // this class, unless a class made on it that keeps Sprite's draw() and
    // visit names itself here. A class made on that one again names its
    // parent, not itself, and so is never passed over unasked.
    virtual const std::type_info& drawsOnlyItsQuadKind() const { return typeid(Sprite); }
    // Emits the sprite's quad with a material of the caller's choice (a
    // second pass through an effect program).
    void drawQuad(FrameRenderer& renderer, const Mat4& transform, const Material& material) const;

private:
    void updateGeometry();

    RefPtr<SpriteFrame> m_pFrame;
    RefPtr<ShaderProgram> m_pProgram;
    Material m_Material;
    Quad m_Quad;
};

} // namespace zvengine
